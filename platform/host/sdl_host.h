// What the SDL host offers beyond the Host contract.
#pragma once

#include "platform/host/host.h"

namespace platform::host {

// Whether a window manager runs on the SDL host's display (checked afresh at each call,
// since one may start or stop at any time); false for any other host. Without one, the
// platform minimises, keeps above and drags windows itself.
bool sdl_window_manager_running(Host& host);

}  // namespace platform::host
