#include "tests/support/weston.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client-core.h>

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

}  // namespace

std::unique_ptr<Weston> Weston::start(std::string* reason) {
    if (!installed("weston")) {
        *reason = "weston is not installed";
        return nullptr;
    }
    std::unique_ptr<Weston> weston(new Weston);
    weston->xvfb_ = Xvfb::start(640, 480, reason);
    if (!weston->xvfb_) return nullptr;
    char dir_template[] = "/tmp/horovane-weston-XXXXXX";
    if (mkdtemp(dir_template) == nullptr) {
        *reason = "no temporary directory";
        return nullptr;
    }
    weston->runtime_dir_ = dir_template;
    chmod(dir_template, 0700);
    weston->socket_ = "horovane-wlx-" + std::to_string(getpid());
    const std::string config = weston->runtime_dir_ + "/weston.ini";
    std::ofstream(config) << "[shell]\npanel-position=none\n";
    const std::string log = weston->runtime_dir_ + "/weston.log";

    weston->pid_ = fork();
    if (weston->pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        setenv("DISPLAY", weston->xvfb_->display().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", weston->runtime_dir_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        execlp("weston", "weston", ("--config=" + config).c_str(), "--backend=x11-backend.so", "--use-pixman",
               "--width=640", "--height=480", ("--socket=" + weston->socket_).c_str(), ("--log=" + log).c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    if (weston->pid_ < 0) {
        *reason = "cannot start weston";
        return nullptr;
    }
    // Ready once a client can connect and be answered.
    const std::string path = weston->runtime_dir_ + "/" + weston->socket_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (access(path.c_str(), F_OK) == 0) {
            if (wl_display* display = wl_display_connect(path.c_str())) {
                const bool answered = wl_display_roundtrip(display) >= 0;
                wl_display_disconnect(display);
                if (answered) return weston;
            }
        }
        if (waitpid(weston->pid_, nullptr, WNOHANG) == weston->pid_) {
            weston->pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *reason = "weston did not come up";
    return nullptr;
}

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

}  // namespace testing_support
