/*
 * Runs a weston compositor without a display for tests and takes pictures of its screen. Starting
 * makes a temporary runtime folder, launches weston in a child process and polls until a
 * screenshot of the expected width succeeds. Screenshots come from an external tool that leaves a
 * PNG in that folder, which is then decoded. The object owns both process and folder, and its
 * destructor ends the first before it deletes the second.
 */
#include "tests/support/headless_weston.h"

#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace test_support {

namespace {

// The result is filled in only after both libpng steps succeed, so a file that is missing or
// broken gives a default Screenshot.
Screenshot read_png(const std::string& path) {
    Screenshot shot;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return shot;
    image.format = PNG_FORMAT_BGRA;  // each pixel one little-endian 0xAARRGGBB word
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return shot;
    // Clears the alpha byte so that pixels compare directly with 0xRRGGBB values.
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    shot.pixels = std::move(pixels);
    return shot;
}

}  // namespace

std::unique_ptr<HeadlessWeston> HeadlessWeston::start(int width, int height, int scale, std::string* reason) {
    char pattern[] = "/tmp/horovane-wl-XXXXXX";
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
    if (mkdtemp(pattern) == nullptr) {
        *reason = "cannot make a runtime directory";
        return nullptr;
    }
    const std::string runtime_dir = pattern;
    chmod(runtime_dir.c_str(), 0700);
    const std::string socket = "wl-test-" + std::to_string(getpid()) + "-" + std::to_string(scale);
    const std::string log = runtime_dir + "/weston.log";
    // No animations: a screenshot shows what was presented, not a window fading in.
    const std::string config = runtime_dir + "/weston.ini";
    if (FILE* file = std::fopen(config.c_str(), "w")) {
        std::fputs("[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n",
                   file);
        std::fclose(file);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
        // Changes only the child's environment; weston must not find the display of the desktop
        // the tests run on.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        const std::string size_w = "--width=" + std::to_string(width);
        const std::string size_h = "--height=" + std::to_string(height);
        const std::string scale_arg = "--scale=" + std::to_string(scale);
        const std::string socket_arg = "--socket=" + socket;
        const std::string log_arg = "--log=" + log;
        const std::string config_arg = "--config=" + config;
        execlp("weston", "weston", "--backend=headless-backend.so", "--use-pixman", "--debug", config_arg.c_str(),
               "--idle-time=0", size_w.c_str(), size_h.c_str(), scale_arg.c_str(), socket_arg.c_str(),
               log_arg.c_str(), static_cast<char*>(nullptr));
        // Reached only if weston could not be executed. _exit skips the exit handlers and buffered
        // output copied from the test process, and the wait loop below notices the ended child.
        _exit(127);
    }
    if (pid < 0) {
        *reason = "cannot start weston";
        return nullptr;
    }
    // From here on the object owns the process and the folder, so every later return of nullptr
    // cleans up through the destructor.
    std::unique_ptr<HeadlessWeston> weston(new HeadlessWeston(pid, runtime_dir, socket));
    // Ready once its shell has drawn the panel: a screenshot shows it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // waitpid has already collected the child, so its number may be given to another
            // process; -1 keeps the destructor from signalling it.
            weston->pid_ = -1;
            *reason = "weston ended at start (see " + log + ")";
            return nullptr;
        }
        // The socket is checked first because each screenshot starts a program. With width 640 and
        // scale 2 the picture must be 1280 wide; a failed screenshot does not match and is tried
        // again.
        if (std::filesystem::exists(runtime_dir + "/" + socket) && weston->screenshot().width == width * scale) {
            return weston;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    *reason = "weston did not come up in 10 s";
    return nullptr;
}

HeadlessWeston::~HeadlessWeston() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waiting makes sure weston has stopped using the folder before it is removed, and leaves
        // no zombie process.
        waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
}

// weston-screenshooter writes its PNG into the folder it runs in.
Screenshot HeadlessWeston::screenshot() const {
    const std::string folder = runtime_dir_ + "/shot";
    std::error_code ignored;
    // Old pictures are removed first, so a PNG found below can only come from this call.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directory(folder, ignored);
    const std::string command = "cd '" + folder + "' && XDG_RUNTIME_DIR='" + runtime_dir_ + "' WAYLAND_DISPLAY='" +
                                socket_ + "' timeout 5 weston-screenshooter >/dev/null 2>&1";
    // A tool that hangs is stopped after 5 seconds and then counts as failed, like any other exit
    // code but 0.
    if (std::system(command.c_str()) != 0) return {};
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().extension() == ".png") return read_png(entry.path().string());
    }
    return {};
}

}  // namespace test_support
