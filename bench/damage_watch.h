// For the observers that time a clock's window from outside: the window found by its name on
// the current display, with a DAMAGE object that reports each change of its pixels.
#pragma once

#include <time.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace bench {

inline int64_t realtime_us() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

inline bool has_name(xcb_connection_t* c, xcb_window_t w, const std::string& name) {
    Reply<xcb_get_property_reply_t> p(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr),
        &std::free);
    if (!p) return false;
    const auto length = static_cast<size_t>(xcb_get_property_value_length(p.get()));
    return name == std::string(static_cast<const char*>(xcb_get_property_value(p.get())), length);
}

inline bool viewable(xcb_connection_t* c, xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

inline xcb_window_t find_named(xcb_connection_t* c, xcb_window_t parent, const std::string& name) {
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

struct DamageWatch {
    xcb_connection_t* c = nullptr;
    uint8_t notify_event = 0;  // the response type of a DamageNotify
    xcb_window_t window = XCB_NONE;
    xcb_damage_damage_t damage = 0;
};

// Connects, and waits up to 5 s for a viewable window of that name; nothing, after a line on
// stderr that begins with the observer's name, when there is no display, no DAMAGE or no
// such window.
inline std::optional<DamageWatch> watch_named_window(const char* observer, const std::string& name) {
    DamageWatch watch;
    watch.c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(watch.c)) {
        std::fprintf(stderr, "%s: no X display\n", observer);
        return std::nullopt;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(watch.c, &xcb_damage_id);
    if (!ext || !ext->present) {
        std::fprintf(stderr, "%s: the server has no DAMAGE extension\n", observer);
        return std::nullopt;
    }
    watch.notify_event = static_cast<uint8_t>(ext->first_event + XCB_DAMAGE_NOTIFY);
    std::free(xcb_damage_query_version_reply(watch.c, xcb_damage_query_version(watch.c, 1, 1), nullptr));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(watch.c)).data->root;
    const timespec retry{0, 10'000'000};
    for (int tries = 0; tries < 500 && !watch.window; ++tries) {
        watch.window = find_named(watch.c, root, name);
        if (!watch.window) nanosleep(&retry, nullptr);
    }
    if (!watch.window) {
        std::fprintf(stderr, "%s: no window named %s\n", observer, name.c_str());
        return std::nullopt;
    }
    watch.damage = xcb_generate_id(watch.c);
    xcb_damage_create(watch.c, watch.damage, watch.window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(watch.c);
    return watch;
}

}  // namespace bench
