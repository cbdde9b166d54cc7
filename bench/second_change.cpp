// How long after the computer clock's second boundary a clock's window shows the new second.
//   second_change <window name> <seconds>
// Watches the named window on the current X display through the DAMAGE extension: the server
// reports a change of the window's pixels as it makes it, so the first report after each
// boundary (CLOCK_REALTIME, read when the report arrives) is when the new second reached the
// screen. Near each boundary it reads the connection without sleeping (it takes a core for
// about 3 % of the time), so that its own wake-up is not counted. Prints the median, 99th percentile and largest delay, and the seconds that showed
// no change at all.
#include <poll.h>
#include <time.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

int64_t realtime_us() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

constexpr int64_t spin_before_us = 2000;
constexpr int64_t spin_after_us = 30000;

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

bool has_name(xcb_connection_t* c, xcb_window_t w, const std::string& name) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr),
        &std::free);
    if (!p) return false;
    const auto length = static_cast<size_t>(xcb_get_property_value_length(p.get()));
    return name == std::string(static_cast<const char*>(xcb_get_property_value(p.get())), length);
}

bool viewable(xcb_connection_t* c, xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t find_named(xcb_connection_t* c, xcb_window_t parent, const std::string& name) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr), &std::free);
    if (!tree) return XCB_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (has_name(c, children[i], name)) {
            if (viewable(c, children[i])) return children[i];
        } else if (xcb_window_t found = find_named(c, children[i], name)) {
            return found;
        }
    }
    return XCB_NONE;
}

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
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "second_change: no X display\n");
        return 1;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) {
        std::fprintf(stderr, "second_change: the server has no DAMAGE extension\n");
        return 1;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_window_t window = XCB_NONE;
    const timespec retry{0, 10'000'000};
    for (int tries = 0; tries < 500 && !window; ++tries) {
        window = find_named(c, root, name);
        if (!window) nanosleep(&retry, nullptr);
    }
    if (!window) {
        std::fprintf(stderr, "second_change: no window named %s\n", name.c_str());
        return 1;
    }
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(c);

    // The first whole second starts the count, so that a second already under way is not
    // taken for a late one.
    const int64_t start = (realtime_us() / 1'000'000 + 1) * 1'000'000;
    const int64_t end = start + static_cast<int64_t>(seconds) * 1'000'000;
    std::vector<int64_t> delays;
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
            if ((event->response_type & 0x7F) == ext->first_event + XCB_DAMAGE_NOTIFY) {
                xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);  // reports the next change again
                const int64_t second = at / 1'000'000;
                if (at >= start && at < end && second != last_second) {
                    delays.push_back(at - second * 1'000'000);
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
    return 0;
}
