// The Wayland host lives in a module of its own, opened only when it is chosen: the libraries
// it links (libwayland-client, -cursor, libffi, xkbcommon) then never load under X, where they
// would cost resident memory for nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/host/host.h"

namespace platform::host {

// The module's one entry point, by this name: a new host, or null with *error saying why.
inline constexpr const char* wayland_module_entry = "horovane_create_wayland_host";
using CreateWaylandHost = Host* (*)(std::string* error);

// Opens the module beside the binary (the build tree) or in the program's library folder
// (installed) and makes the host; null, with *error saying why, when either fails.
std::unique_ptr<Host> load_wayland_host(std::string* error);

}  // namespace platform::host
