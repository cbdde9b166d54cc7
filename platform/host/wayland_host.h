// The host for a Wayland compositor: xdg-shell windows carrying the platform's own frame,
// wl_shm buffers, the compositor's keymap. Built into a module of its own (host_module.h).
#pragma once

#include <memory>
#include <string>

#include "platform/host/host.h"

namespace platform::host {

// Connects to WAYLAND_DISPLAY; null, with *error saying why, when that fails or the
// compositor lacks what the host needs (wl_compositor 4, wl_shm, xdg_wm_base).
std::unique_ptr<Host> create_wayland_host(std::string* error);

}  // namespace platform::host
