// The host for a real screen: one xcb connection to an X server.
#pragma once

#include "platform/host/host.h"

namespace platform::host {

struct X11Options {
    // Presents through MIT-SHM where the server offers it; off, every present goes
    // through the socket (as it must to a server on another machine).
    bool shared_memory = true;
};

std::unique_ptr<Host> create_x11_host(std::string* error, const X11Options& options = {});

}  // namespace platform::host
