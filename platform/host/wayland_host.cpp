// The host for a Wayland compositor on one wl_display. Windows are xdg-shell surfaces the
// platform paints whole, frame included. Waiting blocks in ppoll() on the display, a
// self-pipe and the settings watch, through wl_display_prepare_read so that no event read by
// another path is left unseen; a present is one commit and asks nothing back.
#include <fcntl.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/host/wayland_host_impl.h"
#include "text-input-unstable-v3-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

namespace platform::host::wayland {

namespace {

// The versions the host speaks: damage in buffer pixels needs wl_compositor 4, the key
// repeat's rate wl_seat 4, wl_output's scale 2.
constexpr uint32_t compositor_version = 4;
constexpr uint32_t seat_version = 5;
constexpr uint32_t output_version = 2;
constexpr uint32_t wm_base_version = 2;
// A data device's release needs 2; 3 adds nothing the clipboard reads.
constexpr uint32_t data_device_manager_version = 3;

// Wayland hands listeners a bare data pointer, so this and the callbacks below cast it back to the
// object given when the listener was added.
void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    static_cast<WaylandHost*>(data)->add_global(registry, name, interface, version);
}

void on_global_remove(void* data, wl_registry*, uint32_t name) {
    static_cast<WaylandHost*>(data)->remove_global(name);
}

constexpr wl_registry_listener registry_listener = {on_global, on_global_remove};

// A compositor may treat a client that leaves pings unanswered as hung, so the host must keep
// dispatching events for this reply to go out.
void on_ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

constexpr xdg_wm_base_listener wm_base_listener = {on_ping};

void on_output_geometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*,
                        int32_t) {}

void on_output_mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    // An output may announce several modes; taking one without the current flag would leave width
    // and height at a size that is not in use.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    auto* output = static_cast<Output*>(data);
    output->width = width;
    output->height = height;
}

// Mode and scale events only store their values. The windows are updated here, once the group is
// complete, so they never see a new size paired with an old scale.
void on_output_done(void* data, wl_output*) {
    auto* output = static_cast<Output*>(data);
    output->host->output_changed(*output);
}

void on_output_scale(void* data, wl_output*, int32_t factor) {
    // Kept at 1 or more because screen_rect() divides by it.
    static_cast<Output*>(data)->scale = std::max(factor, 1);
}

// These two events belong to later versions of wl_output than the one bound here, so the empty
// functions just fill the listener's slots.
void on_output_name(void*, wl_output*, const char*) {}
void on_output_description(void*, wl_output*, const char*) {}

// The entries are matched by position, so their order must stay that of the protocol's events.
constexpr wl_output_listener output_listener = {on_output_geometry, on_output_mode, on_output_done,
                                                on_output_scale, on_output_name, on_output_description};

// The first capabilities event can arrive during the second roundtrip in start(), before the
// clipboard, text input and activation objects exist, so seat_capabilities() must cope without
// them.
void on_seat_capabilities(void* data, wl_seat*, uint32_t capabilities) {
    static_cast<WaylandHost*>(data)->seat_capabilities(capabilities);
}

void on_seat_name(void*, wl_seat*, const char*) {}

constexpr wl_seat_listener seat_listener = {on_seat_capabilities, on_seat_name};

}  // namespace

// Takes over the display and both ends of the pipe: the destructor disconnects the one and closes
// the others. The timer may fail to be created and stay negative, in which case wait_event()
// passes its timeout to ppoll() instead.
WaylandHost::WaylandHost(wl_display* display, int wake_read, int wake_write)
    : display_(display),
      wake_read_(wake_read),
      wake_write_(wake_write),
      deadline_timer_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}

WaylandHost::~WaylandHost() {
    audio_.reset();
    // The ids are copied first so that the loop does not walk windows_ while destroy_window() may
    // be changing it.
    std::vector<WindowId> ids;
    for (const auto& [id, window] : windows_) ids.push_back(id);
    for (const WindowId id : ids) destroy_window(id);
    // Their objects hang on the seat and the managers.
    activation_.reset();
    text_input_.reset();
    clipboard_.reset();
    release_keyboard();
    if (keyboard_ != nullptr) wl_keyboard_destroy(keyboard_);
    if (pointer_ != nullptr) wl_pointer_destroy(pointer_);
    if (cursor_surface_ != nullptr) wl_surface_destroy(cursor_surface_);
    if (cursor_theme_ != nullptr) wl_cursor_theme_destroy(cursor_theme_);
    // From here on the objects go before the globals they came from, with the registry last.
    // Optional globals may be null, hence the checks.
    if (seat_ != nullptr) wl_seat_destroy(seat_);
    if (activation_manager_ != nullptr) xdg_activation_v1_destroy(activation_manager_);
    if (text_input_manager_ != nullptr) zwp_text_input_manager_v3_destroy(text_input_manager_);
    if (data_device_manager_ != nullptr) wl_data_device_manager_destroy(data_device_manager_);
    for (auto& output : outputs_) wl_output_destroy(output->output);
    if (fractional_manager_ != nullptr) wp_fractional_scale_manager_v1_destroy(fractional_manager_);
    if (viewporter_ != nullptr) wp_viewporter_destroy(viewporter_);
    if (wm_base_ != nullptr) xdg_wm_base_destroy(wm_base_);
    if (shm_ != nullptr) wl_shm_destroy(shm_);
    if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
    if (registry_ != nullptr) wl_registry_destroy(registry_);
    // Sends the buffered destroy requests while there is still a connection to carry them.
    wl_display_flush(display_);
    wl_display_disconnect(display_);
    close(wake_read_);
    close(wake_write_);
    if (deadline_timer_ >= 0) close(deadline_timer_);
}

// Must succeed before the host is used. On failure *error is written unconditionally, so error may
// not be null here, and the destructor releases whatever was already bound.
bool WaylandHost::start(std::string* error) {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registry_listener, this);
    // The globals, then what binding them sent (the outputs' modes, the seat's devices).
    if (wl_display_roundtrip(display_) < 0 || wl_display_roundtrip(display_) < 0) {
        *error = "the compositor does not answer";
        return false;
    }
    // Only these three globals are required. The seat and the other managers may still be null
    // when they are passed to the helpers below.
    if (compositor_ == nullptr || shm_ == nullptr || wm_base_ == nullptr) {
        *error = "the compositor lacks wl_compositor 4, wl_shm or xdg_wm_base";
        return false;
    }
    clipboard_ = std::make_unique<WaylandClipboard>(display_, data_device_manager_, seat_);
    text_input_ = std::make_unique<WaylandTextInput>(
        text_input_manager_, seat_, [this](wl_surface* surface, const std::string& text) { text_committed(surface, text); });
    activation_ = std::make_unique<WaylandActivation>(activation_manager_, seat_);
    if (const char* forced = std::getenv("HOROVANE_SCALE"); forced != nullptr && *forced != '\0') {
        const int scale = std::atoi(forced);
        // The check of the second character limits the value to a single digit: "2" is taken,
        // while "2x", which atoi() also reads as 2, is ignored with a message.
        if (scale >= min_scale && scale <= max_scale && forced[1] == '\0') {
            forced_scale_ = scale;
        } else {
            std::fprintf(stderr, "horovane: HOROVANE_SCALE=%s is not 1, 2 or 3: ignored\n", forced);
        }
    }
    return true;
}

void WaylandHost::add_global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    const std::string_view which = interface;
    // Binds at the lower of the two versions, since asking for more than the compositor offers is
    // a protocol error. A seat offered at version 9 is bound at 5, one offered at 3 stays at 3.
    auto bind = [&](const wl_interface* type, uint32_t wanted) {
        return wl_registry_bind(registry, name, type, std::min(version, wanted));
    };
    // An older compositor global is passed over, which leaves compositor_ null and makes start()
    // fail with its message.
    if (which == wl_compositor_interface.name && version >= compositor_version) {
        compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, compositor_version));
    } else if (which == wl_shm_interface.name) {
        shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (which == xdg_wm_base_interface.name) {
        wm_base_ = static_cast<xdg_wm_base*>(bind(&xdg_wm_base_interface, wm_base_version));
        xdg_wm_base_add_listener(wm_base_, &wm_base_listener, this);
    } else if (which == wl_seat_interface.name && seat_ == nullptr) {
        seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, seat_version));
        seat_name_ = name;
        wl_seat_add_listener(seat_, &seat_listener, this);
    } else if (which == wl_output_interface.name) {
        // Held by unique_ptr because the listener keeps the Output's address, which must not move
        // when outputs_ grows or an earlier entry is erased.
        auto output = std::make_unique<Output>();
        output->host = this;
        output->name = name;
        output->output = static_cast<wl_output*>(bind(&wl_output_interface, output_version));
        wl_output_add_listener(output->output, &output_listener, output.get());
        outputs_.push_back(std::move(output));
    } else if (which == wp_viewporter_interface.name) {
        viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
    } else if (which == wp_fractional_scale_manager_v1_interface.name) {
        fractional_manager_ =
            static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
    } else if (which == wl_data_device_manager_interface.name && data_device_manager_ == nullptr) {
        data_device_manager_ = static_cast<wl_data_device_manager*>(
            bind(&wl_data_device_manager_interface, data_device_manager_version));
    } else if (which == zwp_text_input_manager_v3_interface.name && text_input_manager_ == nullptr) {
        text_input_manager_ =
            static_cast<zwp_text_input_manager_v3*>(bind(&zwp_text_input_manager_v3_interface, 1));
    } else if (which == xdg_activation_v1_interface.name && activation_manager_ == nullptr) {
        activation_manager_ = static_cast<xdg_activation_v1*>(bind(&xdg_activation_v1_interface, 1));
    }
}

// An output that goes away leaves the windows it held: their scale is worked out again.
void WaylandHost::remove_global(uint32_t name) {
    // Names are compared with those of outputs only, so the removal of any other global changes
    // nothing here.
    auto it = std::find_if(outputs_.begin(), outputs_.end(), [name](const auto& o) { return o->name == name; });
    if (it == outputs_.end()) return;
    wl_output* gone = (*it)->output;
    for (auto& [id, window] : windows_) {
        auto& on = window.outputs;
        if (std::find(on.begin(), on.end(), gone) == on.end()) continue;
        on.erase(std::remove(on.begin(), on.end(), gone), on.end());
        surface_outputs_changed(window);
    }
    // Destroyed only after every window has dropped it, because the windows hold the bare
    // wl_output pointer and compare against it.
    wl_output_destroy(gone);
    outputs_.erase(it);
}

// A new scale of an output changes the windows on it.
void WaylandHost::output_changed(Output& output) {
    for (auto& [id, window] : windows_) {
        const auto& on = window.outputs;
        if (std::find(on.begin(), on.end(), output.output) != on.end()) surface_outputs_changed(window);
    }
}

// A display error is permanent, so this stays true from the first failure on, but the quit event
// is queued only once.
bool WaylandHost::lost() {
    if (wl_display_get_error(display_) == 0) return false;
    if (!lost_reported_) {
        // Often the end of the session: the program hears "quit" and may still save.
        lost_reported_ = true;
        quit_pending_ = true;
    }
    return true;
}

HostWindow* WaylandHost::find(WindowId window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

HostWindow* WaylandHost::find(wl_surface* surface) {
    // Without this check a null surface would match a window whose own surface is null.
    if (surface == nullptr) return nullptr;
    for (auto& [id, window] : windows_) {
        if (window.surface == surface) return &window;
    }
    return nullptr;
}

void WaylandHost::flush() {
    if (!lost()) wl_display_flush(display_);
}

// What is queued already, without reading the socket.
bool WaylandHost::dispatch_pending() { return !lost() && wl_display_dispatch_pending(display_) >= 0; }

// Returns one event per call without blocking. Quit goes ahead of anything in pending_, and the
// socket is read only when pending_ is empty, so events already queued are handed out first.
bool WaylandHost::poll_event(Event* event) {
    if (quit_pending_) {
        quit_pending_ = false;
        *event = {};
        event->kind = EventKind::quit;
        return true;
    }
    if (pending_.empty() && !lost()) {
        // Reads what the socket holds now, without waiting.
        if (wl_display_prepare_read(display_) == 0) {
            wl_display_flush(display_);
            pollfd fd{wl_display_get_fd(display_), POLLIN, 0};
            if (poll(&fd, 1, 0) > 0) {
                wl_display_read_events(display_);
            } else {
                wl_display_cancel_read(display_);
            }
        }
        dispatch_pending();
        // Called for its side effect: an error met while reading or dispatching just now sets
        // quit_pending_, which is tested below.
        lost();
        repeat_due();
    }
    // Recurses once at most, since the first branch clears the flag and returns.
    if (quit_pending_) return poll_event(event);
    if (pending_.empty()) return false;
    *event = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

// The earlier of the caller's deadline and a held key's next repeat.
int64_t WaylandHost::next_deadline(int64_t deadline) const {
    // A negative deadline means no limit, so it cannot go straight into std::min, where -1 would
    // win. With a deadline of 5'000'000 and a repeat due at 4'200'000 the result is 4'200'000;
    // with -1 it is also the repeat's time.
    if (repeat_due_us_ < 0 || repeat_code_ == 0 || repeat_rate_ <= 0) return deadline;
    return deadline < 0 ? repeat_due_us_ : std::min(deadline, repeat_due_us_);
}

// Returns true with an event, or false when the time is up, a wake or signal came, or a watched
// descriptor is ready. False therefore does not mean that the whole timeout has passed. A negative
// timeout waits without limit.
bool WaylandHost::wait_event(Event* event, int64_t timeout_us) {
    release_idle_cursor();
    // Fixed once as an absolute time, so that further rounds of the loop do not lengthen the wait.
    const int64_t asked = timeout_us < 0 ? -1 : monotonic_now_us() + timeout_us;
    for (;;) {
        if (poll_event(event)) return true;
        const int64_t deadline = next_deadline(asked);
        if (deadline >= 0 && deadline_timer_ >= 0) {
            // A poll timeout near a second long is allowed a millisecond of slack by the
            // kernel; a timer descriptor wakes within the system's latency.
            itimerspec when{};
            // Splits microseconds into seconds and nanoseconds: 12'345'678 becomes 12 s and
            // 345'678'000 ns. The deadline must be on the monotonic clock, as the timer is.
            when.it_value = {static_cast<time_t>(deadline / 1'000'000), static_cast<long>(deadline % 1'000'000) * 1000};
            // An all-zero value would disarm the timer instead of firing it at once.
            if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
            timerfd_settime(deadline_timer_, TFD_TIMER_ABSTIME, &when, nullptr);
        }
        // Once the connection is lost its socket could stay readable for good and turn this wait
        // into a busy loop, so it is left out of the set.
        const bool with_display = !lost_reported_;
        bool reading = false;
        if (with_display) {
            if (wl_display_prepare_read(display_) != 0) {
                dispatch_pending();  // queued meanwhile: take them first
                continue;
            }
            reading = true;
            // Requests still in the buffer must go out before sleeping, or the compositor might
            // never send the reply being waited for.
            wl_display_flush(display_);
        }
        // Slot 0 is the wake pipe, and the display, timer and watched descriptors follow as
        // present: with both, the watched ones start at 3, without the timer at 2. The array has
        // room for max_watched of them, so watched_fds_ may not hold more.
        pollfd fds[3 + max_watched] = {{wake_read_, POLLIN, 0}};
        nfds_t count = 1;
        const nfds_t display_index = count;
        if (with_display) fds[count++] = {wl_display_get_fd(display_), POLLIN, 0};
        const nfds_t timer_index = count;
        const bool timed = deadline >= 0 && deadline_timer_ >= 0;
        if (timed) fds[count++] = {deadline_timer_, POLLIN, 0};
        const nfds_t watched_index = count;
        for (const int fd : watched_fds_) fds[count++] = {fd, POLLIN, 0};
        timespec left{};
        timespec* limit = nullptr;
        // Without a timer descriptor the remaining time goes to ppoll(), clamped to zero when the
        // deadline has passed. A null limit waits indefinitely.
        if (deadline >= 0 && !timed) {
            const int64_t left_us = std::max<int64_t>(deadline - monotonic_now_us(), 0);
            left = {static_cast<time_t>(left_us / 1'000'000), static_cast<long>(left_us % 1'000'000) * 1000};
            limit = &left;
        }
        const int ready = ppoll(fds, count, limit, nullptr);
        if (reading) {
            // Tests any revents, not just POLLIN, so that a hang-up is also read and surfaces as a
            // display error. The reading flag guards the index, which without the display would
            // belong to another entry.
            if (ready > 0 && fds[display_index].revents != 0) {
                wl_display_read_events(display_);
            } else {
                wl_display_cancel_read(display_);
            }
        }
        // Recorded before the early returns below, so that a descriptor that became ready together
        // with a wake is not forgotten.
        for (nfds_t i = watched_index; i < count; ++i) watched_ready_ = watched_ready_ || fds[i].revents != 0;
        if (ready < 0) {
            drain_wake_pipe();  // a signal, whose handler may also have called wake()
            return false;
        }
        if (fds[0].revents != 0) {
            drain_wake_pipe();
            return false;
        }
        if (timed && fds[timer_index].revents != 0) {
            uint64_t expirations = 0;
            // Reading clears the expiry; otherwise the descriptor would remain readable.
            [[maybe_unused]] ssize_t n = read(deadline_timer_, &expirations, sizeof expirations);
        }
        dispatch_pending();
        repeat_due();
        // Goes back to poll_event() at the top, which hands the event out.
        if (!pending_.empty() || quit_pending_) continue;
        // Compared with the caller's own deadline, not the combined one: a wake-up meant for a key
        // repeat does not end the wait early.
        if (asked >= 0 && monotonic_now_us() >= asked) return false;
        // The watched descriptors are the platform's to read: just let it look.
        for (nfds_t i = watched_index; i < count; ++i) {
            if (fds[i].revents != 0) return false;
        }
    }
}

// Async-signal-safe: one write() to a non-blocking pipe; a full pipe already wakes.
void WaylandHost::wake() {
    // A signal handler may run between a failed call and the interrupted code's look at errno, so
    // the write must not leave its own value there.
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_write_, &byte, 1);
    errno = saved_errno;
}

void WaylandHost::drain_wake_pipe() {
    char buffer[64];
    // Empties the pipe, so several wakes before a wait merge into one. The read end must be
    // non-blocking, or the last read would hang.
    while (read(wake_read_, buffer, sizeof buffer) > 0) {
    }
}

// The first output's size in its logical pixels: no client is told where its windows are
// on the outputs, nor how they are arranged.
Rect WaylandHost::screen_rect() {
    for (const auto& output : outputs_) {
        if (output->width > 0 && output->height > 0) {
            // Integer division: a 2560 by 1440 output at scale 2 gives 1280 by 720. Outputs
            // without a known mode are skipped, and with none left the fixed size below is
            // returned.
            return {0, 0, output->width / output->scale, output->height / output->scale};
        }
    }
    return {0, 0, 1024, 768};
}

}  // namespace platform::host::wayland

namespace platform::host {

std::unique_ptr<Host> create_wayland_host(std::string* error) {
    auto fail = [error](std::string text) -> std::unique_ptr<Host> {
        if (error != nullptr) *error = std::move(text);
        return nullptr;
    };
    const char* name = std::getenv("WAYLAND_DISPLAY");
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return fail(std::string("cannot connect to the Wayland compositor \"") + (name ? name : "wayland-0") + "\"");
    }
    int wake_pipe[2];
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        // The message is taken before disconnecting, which may change errno.
        const std::string reason = std::strerror(errno);
        wl_display_disconnect(display);
        return fail("cannot create the wake-up pipe: " + reason);
    }
    // From here the host owns the display and the pipe, so the failure return below needs no
    // cleanup of its own.
    auto host = std::make_unique<wayland::WaylandHost>(display, wake_pipe[0], wake_pipe[1]);
    // A local string, because start() writes through its pointer unchecked while this function's
    // error may be null.
    std::string reason;
    if (!host->start(&reason)) return fail("cannot use the Wayland compositor: " + reason);
    return host;
}

}  // namespace platform::host

// The module's entry (host_module.h): the one symbol it exports.
extern "C" __attribute__((visibility("default"))) platform::host::Host* horovane_create_wayland_host(
    std::string* error) {
    // Ownership passes to the caller as a bare pointer, which is null on failure.
    return platform::host::create_wayland_host(error).release();
}
