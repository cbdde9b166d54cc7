// The selection on Wayland: another program's text comes through a pipe that its owner writes
// into, each step of it within a bounded wait; ours is written into the reader's pipe when
// the compositor passes its request on.
#include "platform/host/wayland_clipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace platform::host::wayland {

namespace {

// The forms our text is offered in, and the order we ask another owner for them.
constexpr const char* text_mime_types[] = {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};
// How long another program's text may pause (before its first bytes, between the next ones):
// a stalled owner costs the clock no more than this.
constexpr int64_t step_wait_us = 500'000;
// ... and how long all of it may take.
constexpr int64_t read_wait_us = 2'000'000;
// How long a reader of ours may take for the part of our text that its pipe cannot hold.
constexpr int64_t send_wait_us = 500'000;
// What an unprivileged program may grow a pipe to by default (fs.pipe-max-size).
constexpr size_t max_pipe_bytes = 1 << 20;
// Beyond this the selection is taken as holding no text: no paste is that large.
constexpr size_t max_text_bytes = 64 * 1024 * 1024;

int64_t monotonic_us() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// Waits for fd to become ready for events until deadline_us; false on time-out or error.
bool wait_ready(int fd, short events, int64_t deadline_us) {
    for (;;) {
        const int64_t left_us = deadline_us - monotonic_us();
        if (left_us <= 0) return false;
        pollfd poll_fd{fd, events, 0};
        const int ready = poll(&poll_fd, 1, static_cast<int>((left_us + 999) / 1000));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// Reads fd to its end; false if the owner pauses for longer than a step, trickles on past the
// whole read's wait or sends too much.
bool read_all(int fd, std::string* data) {
    char buffer[64 * 1024];
    const int64_t end_us = monotonic_us() + read_wait_us;
    int64_t deadline_us = monotonic_us() + step_wait_us;
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got > 0) {
            data->append(buffer, static_cast<size_t>(got));
            if (data->size() > max_text_bytes) return false;
            deadline_us = std::min(end_us, monotonic_us() + step_wait_us);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN || !wait_ready(fd, POLLIN, deadline_us)) return false;
    }
}

// A reader that has gone away must not end the clock: the write's SIGPIPE is held back
// and taken off again, and the write just fails.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeHeld() {
        if (!was_pending_) {
            const timespec none{};
            while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool was_pending_ = false;
};

// Writes the text into a reader's pipe. The pipe is first grown to hold it all where the
// system allows (a megabyte by default), so an ordinary paste goes in one write and the clock
// never waits on its reader; a larger text waits for the reader to drain it, for a bounded
// time only, after which the reader loses the rest.
void write_all(int fd, const std::string& text) {
    const int capacity = fcntl(fd, F_GETPIPE_SZ);
    if (capacity >= 0 && text.size() > static_cast<size_t>(capacity)) {
        fcntl(fd, F_SETPIPE_SZ, static_cast<int>(std::min(text.size(), max_pipe_bytes)));
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    SigpipeHeld held;
    const int64_t deadline_us = monotonic_us() + send_wait_us;
    for (size_t sent = 0; sent < text.size();) {
        const ssize_t put = write(fd, text.data() + sent, text.size() - sent);
        if (put > 0) {
            sent += static_cast<size_t>(put);
        } else if (put < 0 && errno != EINTR && (errno != EAGAIN || !wait_ready(fd, POLLOUT, deadline_us))) {
            return;
        }
    }
}

}  // namespace

struct ClipboardListeners {
    static void data_offer(void* data, wl_data_device*, wl_data_offer* offer) {
        static_cast<WaylandClipboard*>(data)->on_data_offer(offer);
    }
    static void enter(void* data, wl_data_device*, uint32_t, wl_surface*, wl_fixed_t, wl_fixed_t,
                      wl_data_offer* offer) {
        static_cast<WaylandClipboard*>(data)->on_drag_enter(offer);
    }
    static void leave(void* data, wl_data_device*) { static_cast<WaylandClipboard*>(data)->on_drag_leave(); }
    static void motion(void*, wl_data_device*, uint32_t, wl_fixed_t, wl_fixed_t) {}
    static void drop(void* data, wl_data_device*) { static_cast<WaylandClipboard*>(data)->on_drag_leave(); }
    static void selection(void* data, wl_data_device*, wl_data_offer* offer) {
        static_cast<WaylandClipboard*>(data)->on_selection(offer);
    }

    static void offer(void* data, wl_data_offer* offer, const char* mime_type) {
        static_cast<WaylandClipboard*>(data)->on_offer_mime_type(offer, mime_type);
    }
    static void source_actions(void*, wl_data_offer*, uint32_t) {}
    static void action(void*, wl_data_offer*, uint32_t) {}

    static void target(void*, wl_data_source*, const char*) {}
    static void send(void* data, wl_data_source* source, const char* mime_type, int fd) {
        static_cast<WaylandClipboard*>(data)->on_send(source, mime_type, fd);
    }
    static void cancelled(void* data, wl_data_source* source) {
        static_cast<WaylandClipboard*>(data)->on_cancelled(source);
    }
    static void dnd_drop_performed(void*, wl_data_source*) {}
    static void dnd_finished(void*, wl_data_source*) {}
    static void source_action(void*, wl_data_source*, uint32_t) {}

    static constexpr wl_data_device_listener device{data_offer, enter, leave, motion, drop, selection};
    static constexpr wl_data_offer_listener offers{offer, source_actions, action};
    static constexpr wl_data_source_listener source{target, send, cancelled, dnd_drop_performed, dnd_finished,
                                                    source_action};
};

WaylandClipboard::WaylandClipboard(wl_display* display, wl_data_device_manager* manager, wl_seat* seat)
    : display_(display), manager_(manager) {
    if (manager_ == nullptr || seat == nullptr) return;
    device_ = wl_data_device_manager_get_data_device(manager_, seat);
    wl_data_device_add_listener(device_, &ClipboardListeners::device, this);
}

WaylandClipboard::~WaylandClipboard() {
    if (source_ != nullptr) wl_data_source_destroy(source_);
    for (Offer& offer : offers_) wl_data_offer_destroy(offer.proxy);
    if (device_ == nullptr) return;
    if (wl_data_device_get_version(device_) >= WL_DATA_DEVICE_RELEASE_SINCE_VERSION) {
        wl_data_device_release(device_);
    } else {
        wl_data_device_destroy(device_);
    }
}

std::string WaylandClipboard::text() {
    if (source_ != nullptr) return own_text_;
    const Offer* offer = find_offer(selection_);
    if (offer == nullptr) return {};
    const auto& offered = offer->mime_types;
    const auto* mime_type = std::find_first_of(std::begin(text_mime_types), std::end(text_mime_types),
                                               offered.begin(), offered.end());
    if (mime_type == std::end(text_mime_types)) return {};
    int pipe_fds[2];
    // Only our end waits without blocking: the owner is handed an ordinary pipe, as it expects.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
    fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
    wl_data_offer_receive(selection_, *mime_type, pipe_fds[1]);
    close(pipe_fds[1]);  // the owner holds its own copy: the pipe ends when it closes that
    wl_display_flush(display_);
    std::string data;
    const bool whole = read_all(pipe_fds[0], &data);
    close(pipe_fds[0]);
    return whole ? data : std::string();
}

void WaylandClipboard::set_text(const std::string& text, uint32_t serial) {
    if (device_ == nullptr) return;
    wl_data_source* source = wl_data_device_manager_create_data_source(manager_);
    wl_data_source_add_listener(source, &ClipboardListeners::source, this);
    for (const char* mime_type : text_mime_types) wl_data_source_offer(source, mime_type);
    wl_data_device_set_selection(device_, source, serial);
    // The old source goes after the new one has replaced it, so the selection is never empty.
    if (source_ != nullptr) wl_data_source_destroy(source_);
    source_ = source;
    own_text_ = text;
    wl_display_flush(display_);
}

WaylandClipboard::Offer* WaylandClipboard::find_offer(wl_data_offer* proxy) {
    if (proxy == nullptr) return nullptr;
    const auto found = std::find_if(offers_.begin(), offers_.end(), [&](const Offer& o) { return o.proxy == proxy; });
    return found == offers_.end() ? nullptr : &*found;
}

void WaylandClipboard::destroy_offer(wl_data_offer* proxy) {
    if (proxy == nullptr) return;
    std::erase_if(offers_, [&](const Offer& o) { return o.proxy == proxy; });
    wl_data_offer_destroy(proxy);
}

void WaylandClipboard::on_data_offer(wl_data_offer* offer) {
    offers_.push_back({offer, {}});
    wl_data_offer_add_listener(offer, &ClipboardListeners::offers, this);
}

void WaylandClipboard::on_offer_mime_type(wl_data_offer* proxy, const char* mime_type) {
    if (Offer* offer = find_offer(proxy)) offer->mime_types.emplace_back(mime_type);
}

void WaylandClipboard::on_selection(wl_data_offer* offer) {
    if (offer != selection_) destroy_offer(selection_);
    selection_ = offer;
}

void WaylandClipboard::on_drag_enter(wl_data_offer* offer) {
    if (offer != drag_) destroy_offer(drag_);
    drag_ = offer;
}

void WaylandClipboard::on_drag_leave() {
    destroy_offer(drag_);
    drag_ = nullptr;
}

void WaylandClipboard::on_send(wl_data_source* source, const char* mime_type, int fd) {
    const bool text_form = std::any_of(std::begin(text_mime_types), std::end(text_mime_types),
                                       [&](const char* m) { return std::strcmp(m, mime_type) == 0; });
    if (source == source_ && text_form) write_all(fd, own_text_);
    close(fd);
}

void WaylandClipboard::on_cancelled(wl_data_source* source) {
    wl_data_source_destroy(source);
    if (source != source_) return;
    source_ = nullptr;
    own_text_.clear();
}

}  // namespace platform::host::wayland
