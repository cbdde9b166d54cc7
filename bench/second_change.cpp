// How long after the computer clock's second boundary a clock's window shows the new second.
//   second_change <window name> <seconds>
// Watches the named window on the current X display through the DAMAGE extension: the server
// reports a change of the window's pixels as it makes it, so the first report after each
// boundary (CLOCK_REALTIME, read when the report arrives) is when the new second reached the
// screen. Near each boundary it reads the connection without sleeping (it takes a core for
// about 3 % of the time), so that its own wake-up is not counted. Prints the median, 99th percentile and largest delay, and the seconds that showed
// no change at all; then the same of the seconds that begin a minute of the local clock
// alone, where a clock's minute work (a dust pass) lies.
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/damage_watch.h"

namespace {

using bench::realtime_us;

constexpr int64_t spin_before_us = 2000;
constexpr int64_t spin_after_us = 30000;

double percentile(std::vector<int64_t> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return static_cast<double>(v[i]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: second_change <window name> <seconds>\n");
        return 2;
    }
    const std::string name = argv[1];
    const int seconds = std::atoi(argv[2]);
    const std::optional<bench::DamageWatch> watch = bench::watch_named_window("second_change", name);
    if (!watch) return 1;
    xcb_connection_t* c = watch->c;
    const xcb_damage_damage_t damage = watch->damage;

    // The first whole second starts the count, so that a second already under way is not
    // taken for a late one.
    const int64_t start = (realtime_us() / 1'000'000 + 1) * 1'000'000;
    const int64_t end = start + static_cast<int64_t>(seconds) * 1'000'000;
    std::vector<int64_t> delays;
    std::vector<int64_t> minute_delays;
    const time_t now_t = time(nullptr);
    tm fields{};
    localtime_r(&now_t, &fields);
    const int64_t zone_offset = fields.tm_gmtoff;
    int64_t last_second = -1;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (int64_t now = realtime_us(); now < end; now = realtime_us()) {
        // Around each boundary the observer spins rather than sleeps, so that its own wake-up
        // adds nothing to the delay it measures.
        const int64_t into_second = now % 1'000'000;
        if (into_second < spin_after_us || into_second >= 1'000'000 - spin_before_us) {
            xcb_flush(c);
        } else {
            poll(&fd, 1, static_cast<int>((1'000'000 - spin_before_us - into_second) / 1000));
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const int64_t at = realtime_us();
            if ((event->response_type & 0x7F) == watch->notify_event) {
                xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);  // reports the next change again
                const int64_t second = at / 1'000'000;
                if (at >= start && at < end && second != last_second) {
                    delays.push_back(at - second * 1'000'000);
                    if ((second + zone_offset) % 60 == 0) minute_delays.push_back(at - second * 1'000'000);
                    last_second = second;
                }
            }
            std::free(event);
        }
        xcb_flush(c);
        if (xcb_connection_has_error(c)) break;
    }
    xcb_disconnect(c);
    if (delays.empty()) {
        std::printf("no change seen in %d s\n", seconds);
        return 1;
    }
    std::printf("median %.2f ms  99th percentile %.2f ms  largest %.2f ms  (%zu seconds, %zu without a change)\n",
                percentile(delays, 0.5), percentile(delays, 0.99), percentile(delays, 1.0), delays.size(),
                static_cast<size_t>(seconds) - std::min(delays.size(), static_cast<size_t>(seconds)));
    if (!minute_delays.empty()) {
        std::printf("  new minutes: median %.2f ms  99th percentile %.2f ms  largest %.2f ms  (%zu minutes)\n",
                    percentile(minute_delays, 0.5), percentile(minute_delays, 0.99), percentile(minute_delays, 1.0),
                    minute_delays.size());
    }
    return 0;
}
