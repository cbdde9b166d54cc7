// Reaching USER's state and its windows.
#include "platform/check.h"
#include "platform/user/state.h"

namespace platform::user {

Window* find_window(HWND hwnd) {
    State* s = started_state();
    if (!s || !hwnd) return nullptr;
    // A repeat of the last handle skips the map. The cached pointer holds only while that window
    // stays in the map, so erasing the entry must go with resetting found_handle.
    if (hwnd.value != s->found_handle) {
        auto it = s->windows.find(hwnd.value);
        if (it == s->windows.end()) return nullptr;
        s->found_handle = hwnd.value;
        s->found = it->second.get();
    }
    // Read at each call, since a window may be destroyed after it was cached.
    return s->found->destroyed ? nullptr : s->found;
}

Window* find_top_level(host::WindowId host_window) {
    for (auto& [handle, window] : state().windows) {
        if (window->host_window == host_window && !window->destroyed) return window.get();
    }
    return nullptr;
}

// A null window, or a parent that is gone, gives null.
Window* root_of(Window* window) {
    while (window && (window->style & WS_CHILD)) window = find_window(window->parent);
    return window;
}

int64_t now_wall_us() { return state().host->wall_clock_us(); }
int64_t now_monotonic_us() { return state().host->monotonic_us(); }

}  // namespace platform::user
