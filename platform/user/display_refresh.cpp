// DwmFlush: one frame of an animation on the screen, paced at the display's refresh.
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace {

// The host tells no refresh rate; 60 Hz is what nearly every display runs at.
constexpr int64_t display_refresh_us = 16667;

}  // namespace

LONG DwmFlush() {
    State& s = state();
    present_all();
    const int64_t due = now_monotonic_us() + display_refresh_us;
    for (;;) {
        if (session_end_requested()) break;
        const int64_t left = due - now_monotonic_us();
        if (left <= 0) break;
        host::Event event;
        if (s.host->wait_event(&event, left)) handle_host_event(event);
    }
    return 0;
}
