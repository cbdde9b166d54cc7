// How long a clock's window takes to answer a key: the first key, which loads the keyboard
// (its libraries, the server's keymap, the compose table), against the keys after it.
//   first_key <window name> <presses>
// Gives the named window the focus, then presses and releases Escape through XTEST once a
// second, half a second after each boundary so that no second hand's change is taken for
// the answer, and waits for the window's pixels to change (DAMAGE). Prints the first delay
// and the median and largest of the others.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "bench/damage_watch.h"

namespace {

using bench::realtime_us;

void sleep_until(int64_t when_us) {
    for (int64_t left = when_us - realtime_us(); left > 0; left = when_us - realtime_us()) {
        const timespec pause{static_cast<time_t>(left / 1'000'000), static_cast<long>(left % 1'000'000) * 1000};
        nanosleep(&pause, nullptr);
    }
}

// Microseconds until the window's pixels change, or -1 when they do not within the limit.
int64_t wait_for_change(xcb_connection_t* c, uint8_t damage_event, xcb_damage_damage_t damage, int64_t since_us,
                        int64_t limit_us) {
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const bool changed = (event->response_type & 0x7F) == damage_event;
            std::free(event);
            if (changed) {
                const int64_t at = realtime_us();
                xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
                xcb_flush(c);
                return at - since_us;
            }
        }
        const int64_t left = since_us + limit_us - realtime_us();
        if (left <= 0 || xcb_connection_has_error(c)) return -1;
        poll(&fd, 1, static_cast<int>(left / 1000) + 1);
    }
}

// Throws away the reports that came before the key.
void drain(xcb_connection_t* c, xcb_damage_damage_t damage) {
    xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // a round trip
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) std::free(event);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: first_key <window name> <presses>\n");
        return 2;
    }
    const std::string name = argv[1];
    const int presses = std::max(2, std::atoi(argv[2]));
    Display* keyboard = XOpenDisplay(nullptr);
    int xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
    if (keyboard == nullptr || !XTestQueryExtension(keyboard, &xtest_event, &xtest_error, &major, &minor)) {
        std::fprintf(stderr, "first_key: no X display with the XTEST extension\n");
        return 1;
    }
    const std::optional<bench::DamageWatch> watch = bench::watch_named_window("first_key", name);
    if (!watch) return 1;
    xcb_connection_t* c = watch->c;
    const xcb_damage_damage_t damage = watch->damage;
    const xcb_window_t window = watch->window;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(c);
    const KeyCode escape = XKeysymToKeycode(keyboard, XK_Escape);

    std::vector<int64_t> delays;
    for (int i = 0; i < presses; ++i) {
        int64_t at = (realtime_us() / 1'000'000 + 1) * 1'000'000 + 500'000;
        // The minute's change repaints the face: keep clear of it.
        if ((at / 1'000'000) % 60 >= 58 || (at / 1'000'000) % 60 == 0) at += 3'000'000;
        sleep_until(at);
        drain(c, damage);
        XTestFakeKeyEvent(keyboard, escape, True, CurrentTime);
        XTestFakeKeyEvent(keyboard, escape, False, CurrentTime);
        XSync(keyboard, False);
        const int64_t sent = realtime_us();
        delays.push_back(wait_for_change(c, watch->notify_event, damage, sent, 400'000));
        if (delays.back() < 0) {
            std::printf("key %d: no change within 400 ms\n", i + 1);
            return 1;
        }
    }
    XCloseDisplay(keyboard);
    xcb_disconnect(c);
    std::vector<int64_t> later(delays.begin() + 1, delays.end());
    std::sort(later.begin(), later.end());
    std::printf("first key %.2f ms  later keys: median %.2f ms, largest %.2f ms  (%zu keys)\n", delays[0] / 1000.0,
                later[later.size() / 2] / 1000.0, later.back() / 1000.0, delays.size());
    return 0;
}
