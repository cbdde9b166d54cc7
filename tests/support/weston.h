// A private weston for one test suite, on the back end the suite needs: headless (the pixman
// renderer and the screenshooter, which it offers only with --debug, so that screenshots hold
// what clients presented) or x11 on a private Xvfb (a seat, so keyboard focus and the
// clipboard). Each has its own XDG_RUNTIME_DIR and socket, is ready for clients when start()
// returns, and is killed, with its directory, when the object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/xvfb.h"

namespace testing_support {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct WestonOptions {
    enum class Backend { headless, x11 };
    Backend backend = Backend::headless;
    int width = 640;  // the output, logical pixels
    int height = 480;
    int scale = 1;
};

class Weston {
public:
    // Null when weston (or, for x11, Xvfb) is not installed or does not come up; why is in reason.
    static std::unique_ptr<Weston> start(const WestonOptions& options, std::string* reason);
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // What a client needs in its environment: XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
    const std::string& runtime_dir() const { return runtime_dir_; }
    const std::string& socket() const { return socket_; }

    // The output as the compositor shows it now (device pixels); empty when the screenshooter
    // fails, as it does on the x11 back end, started without it.
    Screenshot screenshot() const;

private:
    Weston() = default;

    std::unique_ptr<Xvfb> xvfb_;
    pid_t pid_ = -1;
    std::string runtime_dir_;
    std::string socket_;
};

}  // namespace testing_support
