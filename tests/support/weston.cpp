/*
 * Launches a weston process for a test, waits until it serves clients, captures its output and
 * tears it down. start() fills a Weston object step by step, with the temporary directory and then
 * the child's pid, so an early return lets the destructor release whatever was acquired so far.
 * The child gets its settings through weston.ini, the command line and the environment, while the
 * parent polls it as a real client would. screenshot() runs a separate program against the same
 * directory and socket and decodes its PNG.
 */
#include "tests/support/weston.h"

#include <png.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace testing_support {

namespace {

bool installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The size and pixels are set only after the whole image has decoded, so a failure at either step
// gives an empty Screenshot of width 0.
Screenshot read_png(const std::string& path) {
    Screenshot shot;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return shot;
    image.format = PNG_FORMAT_BGRA;  // each pixel one little-endian 0xAARRGGBB word
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    // A row stride of 0 makes libpng pack the rows without padding, which Screenshot::at() relies
    // on when it computes y * width + x.
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return shot;
    // Drops the alpha byte, so 0xFF336699 becomes 0x336699.
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    shot.pixels = std::move(pixels);
    return shot;
}

// A client can connect and is answered.
bool answers(const std::string& path) {
    if (access(path.c_str(), F_OK) != 0) return false;
    wl_display* display = wl_display_connect(path.c_str());
    if (display == nullptr) return false;
    // A listening socket accepts a connection before anyone serves it; the round trip succeeds
    // only once the compositor handles requests.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_display_disconnect(display);
    return answered;
}

}  // namespace

std::unique_ptr<Weston> Weston::start(const WestonOptions& options, std::string* reason) {
    const bool headless = options.backend == WestonOptions::Backend::headless;
    if (!installed("weston")) {
        *reason = "weston is not installed";
        return nullptr;
    }
    std::unique_ptr<Weston> weston(new Weston);
    if (!headless) {
        weston->xvfb_ = Xvfb::start(options.width, options.height, reason);
        if (!weston->xvfb_) return nullptr;
    }
    char dir_template[] = "/tmp/horovane-weston-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) {
        *reason = "no temporary directory";
        return nullptr;
    }
    weston->runtime_dir_ = dir_template;
    chmod(dir_template, 0700);
    // Suites of one process may run side by side (one for each scale).
    static std::atomic<int> started = 0;
    // The pid separates test processes and the counter separates instances in one process: in
    // process 4321 a first headless start gives horovane-weston-headless-4321-0.
    weston->socket_ = std::string("horovane-weston-") + (headless ? "headless-" : "x11-") + std::to_string(getpid()) +
                      "-" + std::to_string(started++);
    const std::string config = weston->runtime_dir_ + "/weston.ini";
    // Headless, no animations: a screenshot shows what was presented, not a window fading in.
    // On X, no panel: the outer display's input lands on the windows where the tests expect.
    std::ofstream(config) << (headless ? "[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
                                         "focus-animation=none\n"
                                       : "[shell]\npanel-position=none\n");
    const std::string log = weston->runtime_dir_ + "/weston.log";

    const std::vector<std::string> arguments = {
        "weston",
        "--config=" + config,
        headless ? "--backend=headless-backend.so" : "--backend=x11-backend.so",
        "--use-pixman",
        "--width=" + std::to_string(options.width),
        "--height=" + std::to_string(options.height),
        "--scale=" + std::to_string(options.scale),
        "--socket=" + weston->socket_,
        "--log=" + log,
    };
    // These pointers refer to the strings in arguments, which must stay unchanged until the exec.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    if (headless) {
        argv.push_back(const_cast<char*>("--debug"));
        argv.push_back(const_cast<char*>("--idle-time=0"));
    }
    argv.push_back(nullptr);

    weston->pid_ = fork();
    if (weston->pid_ == 0) {
        // Linux sends this signal when the thread that forked ends, not only the process, so
        // start() belongs on a thread that outlives the Weston object.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (headless) {
            unsetenv("DISPLAY");
        } else {
            setenv("DISPLAY", weston->xvfb_->display().c_str(), 1);
        }
        setenv("XDG_RUNTIME_DIR", weston->runtime_dir_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        execvp("weston", argv.data());
        // Reached only when the exec fails; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    if (weston->pid_ < 0) {
        *reason = "cannot start weston";
        return nullptr;
    }
    // Ready once a client is answered; headless, once its screenshots come at the output's
    // size too, which they do only when its shell has drawn.
    const std::string path = weston->runtime_dir_ + "/" + weston->socket_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // With width 640 and scale 2 the screenshot must be 1280 wide; a failed one has width 0
        // and means another try.
        if (answers(path) && (!headless || weston->screenshot().width == options.width * options.scale)) {
            return weston;
        }
        if (waitpid(weston->pid_, nullptr, WNOHANG) == weston->pid_) {
            // The child is already reaped, so its pid may be reused; -1 keeps the destructor from
            // signalling it.
            weston->pid_ = -1;
            *reason = "weston ended at start (see " + log + ")";
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *reason = "weston did not come up in 20 s (see " + log + ")";
    return nullptr;
}

// Weston is reaped before its directory is removed, so it can't write there any more. xvfb_ is
// destroyed after this body, so the X server outlives its client. The pid test matters because
// kill() with -1 would signal every process it may reach.
Weston::~Weston() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (!runtime_dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(runtime_dir_, ignored);
    }
}

// weston-screenshooter writes its PNG into the folder it runs in.
Screenshot Weston::screenshot() const {
    const std::string folder = runtime_dir_ + "/shot";
    std::error_code ignored;
    // Starts from an empty folder, so a PNG found afterwards comes from this run and not an
    // earlier screenshot.
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directory(folder, ignored);
    const std::string command = "cd '" + folder + "' && XDG_RUNTIME_DIR='" + runtime_dir_ + "' WAYLAND_DISPLAY='" +
                                socket_ + "' timeout 5 weston-screenshooter >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().extension() == ".png") return read_png(entry.path().string());
    }
    return {};
}

}  // namespace testing_support
