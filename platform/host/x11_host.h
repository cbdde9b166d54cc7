// The host for a real screen: one xcb connection to an X server.
#pragma once

#include "platform/host/host.h"

namespace platform::host {

struct X11Options {
    // Presents through MIT-SHM where the server offers it; off, every present goes
    // through the socket (as it must to a server on another machine).
    bool shared_memory = true;
    // The input method is closed, and its library let go, once no text field has had the
    // focus for this long (looked at when the host wakes) or at once when the window that
    // had it ends.
    int64_t input_method_idle_us = 30'000'000;
};

std::unique_ptr<Host> create_x11_host(std::string* error, const X11Options& options = {});

}  // namespace platform::host
