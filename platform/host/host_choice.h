// Which host the program runs on, from its environment.
#pragma once

#include <string>

namespace platform::host {

enum class HostKind { none, x11, wayland, headless };

struct HostEnvironment {
    const char* horovane_host = nullptr;  // HOROVANE_HOST: wayland, x11 or headless
    const char* display = nullptr;        // DISPLAY
    const char* wayland_display = nullptr;  // WAYLAND_DISPLAY
};

// HOROVANE_HOST when set; else X11 where DISPLAY is set, Wayland where only WAYLAND_DISPLAY
// is. none, with *error saying why, when HOROVANE_HOST names no host or no display is there.
HostKind choose_host(const HostEnvironment& environment, std::string* error);

}  // namespace platform::host
