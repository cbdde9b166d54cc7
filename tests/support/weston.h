// A private weston for one test suite: its x11 back end on a private Xvfb (the headless back
// end has no seat, so no keyboard focus and no clipboard), with a private XDG_RUNTIME_DIR and
// a socket of its own, ready for clients when start() returns, ended when the object goes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/support/xvfb.h"

namespace testing_support {

class Weston {
public:
    // Null when weston or Xvfb is not installed or does not come up; why is in reason.
    static std::unique_ptr<Weston> start(std::string* reason);
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // What a client needs in its environment: XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
    const std::string& runtime_dir() const { return runtime_dir_; }
    const std::string& socket() const { return socket_; }

private:
    Weston() = default;

    std::unique_ptr<Xvfb> xvfb_;
    pid_t pid_ = -1;
    std::string runtime_dir_;
    std::string socket_;
};

}  // namespace testing_support
