// Reading and waiting: the connection is read once per wake-up, and X events become the
// platform's host events.
#include "platform/host/x11_host_impl.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>

namespace platform::host::x11 {

xcb_generic_event_t* X11Host::next_queued_raw() {
    if (!deferred_.empty()) {
        xcb_generic_event_t* raw = deferred_.front();
        deferred_.pop_front();
        return raw;
    }
    return xcb_poll_for_queued_event(c_);
}

bool X11Host::take_queued(Event* event) {
    for (;;) {
        if (!pending_.empty()) {
            *event = std::move(pending_.front());
            pending_.pop_front();
            return true;
        }
        xcb_generic_event_t* raw = next_queued_raw();
        if (raw == nullptr) return false;
        translate(raw);
        free_event(raw);
    }
}

// One read of the socket: what came is queued; false if nothing did.
bool X11Host::read_connection() {
    last_read_us_ = monotonic_now_us();
    xcb_generic_event_t* raw = xcb_poll_for_event(c_);
    if (raw == nullptr) {
        lost();
        return false;
    }
    deferred_.push_back(raw);
    return true;
}

bool X11Host::take_quit(Event* event) {
    if (!lost_reported_) lost();
    if (!quit_pending_) return false;
    quit_pending_ = false;
    *event = Event{};
    event->kind = EventKind::quit;
    return true;
}

bool X11Host::poll_event(Event* event) {
    if (take_quit(event)) return true;
    if (lost_reported_) return false;
    if (take_queued(event)) return true;
    // A loop that never waits still hears the server, though not at every call.
    if (monotonic_now_us() - last_read_us_ < busy_read_interval_us) return false;
    read_connection();
    return take_queued(event) || take_quit(event);
}

// Arms the timer descriptor for the deadline (-1: none); false when there is no descriptor
// and the wait must fall back on the poll's own timeout. The time is given relative, as a
// clock read through a preloaded time-shifting library need not match the kernel's. It
// expires a little after the deadline (see deadline_lag_us).
bool X11Host::arm_deadline(int64_t deadline_us) {
    if (deadline_timer_ < 0) return false;
    if (deadline_us < 0 && !deadline_armed_) return true;
    itimerspec when{};  // zero disarms, and either way forgets an expiry not yet read
    if (deadline_us >= 0) {
        const int64_t left_us = std::max<int64_t>(1, deadline_us - monotonic_now_us()) + deadline_lag_us;
        when.it_value = {static_cast<time_t>(left_us / 1'000'000), static_cast<long>(left_us % 1'000'000) * 1000};
    }
    if (timerfd_settime(deadline_timer_, 0, &when, nullptr) != 0) return false;
    deadline_armed_ = deadline_us >= 0;
    return true;
}

bool X11Host::wait_event(Event* event, int64_t timeout_us) {
    close_idle_input_method();
    const int64_t deadline = timeout_us < 0 ? -1 : monotonic_now_us() + timeout_us;
    const bool timed_by_descriptor = arm_deadline(deadline);
    for (;;) {
        if (take_quit(event)) return true;
        if (!lost_reported_ && take_queued(event)) return true;
        pollfd fds[3 + max_watched] = {{wake_read_, POLLIN, 0}};
        nfds_t count = 1;
        const bool with_x = !lost_reported_;
        const nfds_t x_index = count;
        if (with_x) fds[count++] = {xcb_get_file_descriptor(c_), POLLIN, 0};
        const nfds_t timer_index = count;
        if (timed_by_descriptor && deadline >= 0) fds[count++] = {deadline_timer_, POLLIN, 0};
        const nfds_t watched_index = count;
        for (const int fd : watched_fds_) fds[count++] = {fd, POLLIN, 0};
        timespec left{};
        timespec* limit = nullptr;
        if (deadline >= 0) {
            const int64_t left_us = deadline - monotonic_now_us();
            if (left_us <= 0) return false;
            left = {static_cast<time_t>(left_us / 1'000'000), static_cast<long>(left_us % 1'000'000) * 1000};
            if (!timed_by_descriptor) limit = &left;
        }
        const int ready = ppoll(fds, count, limit, nullptr);
        for (nfds_t i = watched_index; i < count; ++i) watched_ready_ = watched_ready_ || fds[i].revents != 0;
        // The poll looked at the socket: a read now would find nothing.
        if (with_x && ready >= 0 && fds[x_index].revents == 0) last_read_us_ = monotonic_now_us();
        if (ready <= 0) {
            // A signal (whose handler may also have called wake()), or the timeout.
            if (ready < 0) drain_wake_pipe();
            return false;
        }
        if (fds[0].revents != 0) {
            drain_wake_pipe();
            return false;
        }
        if (with_x && fds[x_index].revents != 0) {
            read_connection();
            continue;
        }
        if (timer_index < watched_index && fds[timer_index].revents != 0) {
            deadline_armed_ = false;  // fired; the next arm_deadline resets its count
            return false;
        }
        // The watched descriptors are the platform's to read: just let it look.
        for (nfds_t i = watched_index; i < count; ++i) {
            if (fds[i].revents != 0) return false;
        }
    }
}

// Waits for the next event for something that must be answered before going on (a
// transfer, a completion); null at the deadline or when the server has gone.
xcb_generic_event_t* X11Host::wait_raw(int64_t deadline_us) {
    xcb_flush(c_);
    for (;;) {
        if (xcb_generic_event_t* raw = xcb_poll_for_event(c_)) return raw;
        if (lost()) return nullptr;
        const int64_t left_us = deadline_us - monotonic_now_us();
        if (left_us <= 0) return nullptr;
        pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
        const timespec left{static_cast<time_t>(left_us / 1'000'000), static_cast<long>(left_us % 1'000'000) * 1000};
        ppoll(&fd, 1, &left, nullptr);
    }
}

// Async-signal-safe: one write() to a non-blocking pipe; a full pipe already wakes.
void X11Host::wake() {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_write_, &byte, 1);
    errno = saved_errno;
}

void X11Host::drain_wake_pipe() {
    char buffer[64];
    while (read(wake_read_, buffer, sizeof buffer) > 0) {
    }
}

void X11Host::translate(xcb_generic_event_t* raw) {
    const uint8_t type = raw->response_type & 0x7F;
    const bool synthetic = (raw->response_type & 0x80) != 0;
    auto push = [this](EventKind kind, WindowId window) -> Event& {
        Event& e = pending_.emplace_back();
        e.kind = kind;
        e.window = window;
        return e;
    };
    if (input_method_ && input_method_->filter(raw)) {
        // Outside the library's own call: the server's last answer may have been the one
        // that lets it close.
        if (input_method_->finished()) close_input_method();
        return;
    }
    switch (type) {
        case 0: return;  // an error for a request that may fail (a window already gone)
        case XCB_EXPOSE: {
            const auto& expose = *reinterpret_cast<xcb_expose_event_t*>(raw);
            if (expose.count == 0 && find(expose.window) != nullptr) push(EventKind::exposed, expose.window);
            return;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& configure = *reinterpret_cast<xcb_configure_notify_event_t*>(raw);
            if (find(configure.window) != nullptr) {
                translate_configure(configure, synthetic);
                return;
            }
            // A manager's frame moved: some tell the window nothing of it.
            for (auto& [id, entry] : windows_) {
                if (entry.parent == configure.window && entry.parent != root_) {
                    xcb_configure_notify_event_t moved{};
                    moved.window = id;
                    moved.width = static_cast<uint16_t>(entry.rect.width());
                    moved.height = static_cast<uint16_t>(entry.rect.height());
                    translate_configure(moved, false);
                    return;
                }
            }
            return;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto& reparent = *reinterpret_cast<xcb_reparent_notify_event_t*>(raw);
            if (HostWindow* entry = find(reparent.window)) follow_frame(reparent.window, *entry, reparent.parent);
            return;
        }
        case XCB_MAP_NOTIFY: {
            const auto& map = *reinterpret_cast<xcb_map_notify_event_t*>(raw);
            HostWindow* entry = find(map.window);
            if (entry == nullptr) return;
            entry->mapped = true;
            if (entry->state == ShowState::minimized) {
                entry->state = ShowState::normal;
                push(EventKind::restored, map.window);
            }
            return;
        }
        case XCB_UNMAP_NOTIFY: {
            if (synthetic) return;
            const auto& unmap = *reinterpret_cast<xcb_unmap_notify_event_t*>(raw);
            HostWindow* entry = find(unmap.window);
            if (entry == nullptr) return;
            entry->mapped = false;
            check_iconic(unmap.window, *entry);
            return;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& property = *reinterpret_cast<xcb_property_notify_event_t*>(raw);
            last_time_ = property.time;
            if (send_selection_piece(property)) return;
            // A server that has just started is looked for at the next text focus.
            if (input_method_arrivals_.arrived(property)) input_method_retry_us_ = 0;
            HostWindow* entry = find(property.window);
            // Compositing window managers keep an icon's window mapped and only mark it.
            if (entry != nullptr && (property.atom == atom(WM_STATE) || property.atom == atom(_NET_WM_STATE))) {
                check_iconic(property.window, *entry);
            }
            if (entry != nullptr && property.atom == atom(_NET_WM_STATE)) check_maximized(property.window, *entry);
            return;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            const auto& focus = *reinterpret_cast<xcb_focus_in_event_t*>(raw);
            // Grabs and focus moving inside the window, or following the pointer, change nothing.
            if (focus.mode == XCB_NOTIFY_MODE_GRAB || focus.mode == XCB_NOTIFY_MODE_UNGRAB ||
                focus.detail == XCB_NOTIFY_DETAIL_INFERIOR || focus.detail == XCB_NOTIFY_DETAIL_POINTER ||
                find(focus.event) == nullptr) {
                return;
            }
            if (type == XCB_FOCUS_IN) {
                if (focused_ == focus.event) return;
                focused_ = focus.event;
                if (HostWindow* entry = find(focus.event); entry != nullptr && entry->urgent) {
                    entry->urgent = false;
                    write_wm_hints(focus.event, false);
                    xcb_flush(c_);
                }
                push(EventKind::focus_gained, focus.event);
            } else {
                if (focused_ != focus.event) return;
                focused_ = 0;
                keys_down_.reset();  // their releases go to whoever has the focus now
                push(EventKind::focus_lost, focus.event);
            }
            return;
        }
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto& button = *reinterpret_cast<xcb_button_press_event_t*>(raw);
            last_time_ = button.time;
            if (find(button.event) == nullptr || button.detail < 1 || button.detail > 3) return;
            Event& e = push(type == XCB_BUTTON_PRESS ? EventKind::button_down : EventKind::button_up, button.event);
            e.button = button.detail == 1 ? MouseButton::left : button.detail == 2 ? MouseButton::middle
                                                                                    : MouseButton::right;
            e.x = runtime(button.event_x);
            e.y = runtime(button.event_y);
            take_modifiers(e, button.state);
            return;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& motion = *reinterpret_cast<xcb_motion_notify_event_t*>(raw);
            last_time_ = motion.time;
            if (find(motion.event) == nullptr) return;
            Event& e = push(EventKind::mouse_move, motion.event);
            e.x = runtime(motion.event_x);
            e.y = runtime(motion.event_y);
            take_modifiers(e, motion.state);
            return;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            translate_key(*reinterpret_cast<xcb_key_press_event_t*>(raw), type == XCB_KEY_PRESS);
            return;
        case XCB_CLIENT_MESSAGE: {
            const auto& message = *reinterpret_cast<xcb_client_message_event_t*>(raw);
            if (message.type != atom(WM_PROTOCOLS) || message.format != 32) return;
            if (message.data.data32[0] == atom(WM_DELETE_WINDOW) && find(message.window) != nullptr) {
                push(EventKind::close, message.window);
            } else if (message.data.data32[0] == atom(_NET_WM_PING)) {
                xcb_client_message_event_t pong = message;
                pong.response_type = XCB_CLIENT_MESSAGE;
                pong.window = root_;
                xcb_send_event(c_, 0, root_,
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                               reinterpret_cast<const char*>(&pong));
                xcb_flush(c_);
            }
            return;
        }
        case XCB_SELECTION_REQUEST:
            answer_selection_request(*reinterpret_cast<xcb_selection_request_event_t*>(raw));
            return;
        case XCB_SELECTION_CLEAR: {
            const auto& clear = *reinterpret_cast<xcb_selection_clear_event_t*>(raw);
            if (clear.selection == atom(CLIPBOARD)) {
                owns_clipboard_ = false;
                clipboard_.clear();
            }
            return;
        }
        default: break;
    }
    if (randr_event_ != 0 && type == randr_event_ + XCB_RANDR_SCREEN_CHANGE_NOTIFY) {
        const auto& change = *reinterpret_cast<xcb_randr_screen_change_notify_event_t*>(raw);
        const bool turned = (change.rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270)) != 0;
        screen_width_ = turned ? change.height : change.width;
        screen_height_ = turned ? change.width : change.height;
        return;
    }
    if (xkb_event_ != 0 && type == xkb_event_) {
        translate_xkb(raw);
        return;
    }
    note_completion(raw);
}

void X11Host::translate_configure(const xcb_configure_notify_event_t& configure, bool synthetic) {
    const WindowId window = configure.window;
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    int x = configure.x;
    int y = configure.y;
    if (!synthetic && entry->parent != root_) {
        // In a window manager's frame the position is the frame's business: ask the root.
        auto reply = take(xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, window, root_, 0, 0), nullptr));
        if (!reply) return;
        x = reply->dst_x;
        y = reply->dst_y;
    }
    const int64_t now = monotonic_now_us();
    const int width = configure.width;
    const int height = configure.height;
    const bool new_size = (width != entry->rect.width() || height != entry->rect.height()) &&
                          !entry->sizes.take(width, height, now);
    const bool new_place = (x != entry->rect.left || y != entry->rect.top) && !entry->positions.take(x, y, now);
    // A manager that maximises or restores a window may move and size it before it marks
    // the state: the state goes first, so that the platform keeps the rectangle it had.
    if (new_size || new_place) check_maximized(window, *entry);
    if (new_place) {
        entry->positions.clear();
        entry->rect = entry->rect.offset(x - entry->rect.left, y - entry->rect.top);
        Event& e = pending_.emplace_back();
        e.kind = EventKind::moved;
        e.window = window;
        e.x = runtime(x);
        e.y = runtime(y);
    }
    if (new_size) {
        entry->sizes.clear();
        entry->rect = Rect::from_size(entry->rect.left, entry->rect.top, width, height);
        Event& e = pending_.emplace_back();
        e.kind = EventKind::resized;
        e.window = window;
        e.width = runtime(width);
        e.height = runtime(height);
    }
}

// The frame a manager took the window into: its moves are the window's, and a manager need
// not say so to the window itself.
void X11Host::follow_frame(WindowId window, HostWindow& entry, xcb_window_t frame) {
    (void)window;
    entry.parent = frame;
    if (frame == root_) return;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, frame, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
}

// A maximise or restore the window manager made (its key, its menu, a pager) is the
// platform's to follow; one the platform asked for is known already.
void X11Host::check_maximized(WindowId window, HostWindow& entry) {
    if (entry.popup || (entry.state != ShowState::normal && entry.state != ShowState::maximized)) return;
    if (!manages_windows()) return;
    const bool maximized = window_maximized(window);
    if (maximized == entry.maximized) return;
    entry.maximized = maximized;
    entry.placed_by_manager = maximized;
    entry.state = maximized ? ShowState::maximized : ShowState::normal;
    Event& e = pending_.emplace_back();
    e.kind = maximized ? EventKind::maximized : EventKind::unmaximized;
    e.window = window;
}

// Maximised both ways: one way alone is a manager's own arrangement, not a maximise.
bool X11Host::window_maximized(xcb_window_t window) {
    auto reply = take(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, window, atom(_NET_WM_STATE), XCB_ATOM_ATOM, 0, 64), nullptr));
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.reply));
    const int n = xcb_get_property_value_length(reply.reply) / 4;
    const auto has = [&](Atom which) { return std::find(atoms, atoms + n, atom(which)) != atoms + n; };
    return has(_NET_WM_STATE_MAXIMIZED_VERT) && has(_NET_WM_STATE_MAXIMIZED_HORZ);
}

// An unmapping is a minimise only when the window is truly iconified; a window manager
// unmaps a window for a moment to take it into a frame.
void X11Host::check_iconic(WindowId window, HostWindow& entry) {
    if (entry.state != ShowState::normal && entry.state != ShowState::maximized) return;
    if (!window_iconic(window)) return;
    entry.state = ShowState::minimized;
    Event& e = pending_.emplace_back();
    e.kind = EventKind::minimized;
    e.window = window;
}

// Only the window manager's marks count: it unmaps a window for a moment also to take it
// into its frame, and a state read then would call that a minimise.
bool X11Host::window_iconic(xcb_window_t window) {
    auto wm_state_cookie = xcb_get_property(c_, 0, window, atom(WM_STATE), atom(WM_STATE), 0, 2);
    auto net_state_cookie = xcb_get_property(c_, 0, window, atom(_NET_WM_STATE), XCB_ATOM_ATOM, 0, 64);
    auto wm_state = take(xcb_get_property_reply(c_, wm_state_cookie, nullptr));
    auto net_state = take(xcb_get_property_reply(c_, net_state_cookie, nullptr));
    bool iconic = false;
    if (wm_state && wm_state->format == 32 && xcb_get_property_value_length(wm_state.reply) >= 4) {
        iconic = static_cast<const uint32_t*>(xcb_get_property_value(wm_state.reply))[0] == iconic_state;
    }
    if (net_state && net_state->format == 32) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(net_state.reply));
        const int n = xcb_get_property_value_length(net_state.reply) / 4;
        for (int i = 0; i < n; ++i) iconic = iconic || atoms[i] == atom(_NET_WM_STATE_HIDDEN);
    }
    return iconic;
}

}  // namespace platform::host::x11
