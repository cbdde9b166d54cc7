/*
 * Keeps windows, input, clipboard and clocks in memory, so that a program can run without a
 * display and a test can inspect what it presented. In stepped mode the clock is virtual: a test
 * thread grants time through advance(), and the program's thread uses it up inside wait_event(),
 * parking when the grant runs out. Otherwise the system clocks are used, and a pipe ends the poll
 * that the program sleeps in. Both threads meet at mutex_, with changed_ signalling new events,
 * wakes, grants, parking and the program's end.
 */
#include "platform/host/headless_host.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/gdi/png.h"
#include "platform/text/utf8.h"

namespace platform::host {

namespace {

int64_t system_clock_us(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

}  // namespace

// A start_wall_us of 0 takes the real time of day. In stepped mode wall time is stored only as an
// offset from the virtual clock, so both advance together.
HeadlessHost::HeadlessHost(Options options) : options_(options) {
    const int64_t wall = options_.start_wall_us ? options_.start_wall_us : system_clock_us(CLOCK_REALTIME);
    if (options_.stepped) {
        virtual_monotonic_us_ = 1000000;
        wall_offset_us_ = wall - virtual_monotonic_us_;
        // Nothing is granted yet, so the first wait with a positive timeout and no event or wake
        // parks until advance() is called.
        granted_until_us_ = virtual_monotonic_us_;
    } else if (pipe2(wake_pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
        // Negative descriptors mark a missing pipe: poll() ignores them, and wake() and the
        // destructor skip them.
        wake_pipe_[0] = wake_pipe_[1] = -1;
    }
}

HeadlessHost::~HeadlessHost() {
    for (int fd : wake_pipe_) {
        if (fd >= 0) close(fd);
    }
}

int64_t HeadlessHost::monotonic_us() {
    if (!options_.stepped) return system_clock_us(CLOCK_MONOTONIC);
    std::lock_guard lock(mutex_);
    return virtual_monotonic_us_;
}

int64_t HeadlessHost::wall_clock_us() {
    if (!options_.stepped) return system_clock_us(CLOCK_REALTIME);
    std::lock_guard lock(mutex_);
    return virtual_monotonic_us_ + wall_offset_us_;
}

// Grants the program more virtual time and blocks until it has used it all and parked again with
// no events left, or has finished. It must run on another thread than wait_event(), which does the
// parking.
void HeadlessHost::advance(int64_t microseconds) {
    std::unique_lock lock(mutex_);
    granted_until_us_ = virtual_monotonic_us_ + std::max<int64_t>(microseconds, 0);
    // The counter tells a parked program of a new grant even when advance(0) leaves the granted
    // time as it was.
    ++grant_generation_;
    // Cleared before waiting, or advance(0) would take the earlier parking for an answer and
    // return before the program had run.
    parked_ = false;
    changed_.notify_all();
    changed_.wait(lock, [this] {
        return finished_ || (parked_ && virtual_monotonic_us_ == granted_until_us_ && events_.empty());
    });
}

// Queues the whole batch under one lock, so the program cannot take the first event before the
// last is queued.
void HeadlessHost::inject_together(const std::vector<Event>& events) {
    {
        std::lock_guard lock(mutex_);
        for (const Event& event : events) {
            if (event.kind == EventKind::key_down) keys_down_[event.virtual_key] = true;
            if (event.kind == EventKind::key_up) keys_down_[event.virtual_key] = false;
            events_.push_back(event);
        }
        changed_.notify_all();
    }
    // A stepped program is already roused by changed_ and the filled queue; calling wake() as well
    // would leave woken_ set and end a later wait early.
    if (!options_.stepped) wake();
}

// Turns each UTF-8 character into a key_down carrying its text and a key_up without text, queued
// as one batch. Characters other than ASCII letters, digits and space keep the event's default
// virtual_key, and capitals come without a shift key.
void HeadlessHost::type_text(const std::string& utf8) {
    std::vector<Event> keys;
    for (size_t i = 0; i < utf8.size();) {
        const size_t next = platform::text::next_char(utf8, i);
        Event e;
        e.kind = EventKind::key_down;
        const char c = utf8[i];
        if (next == i + 1 && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ')) {
            // Letters use their capital's code: 'q' is 113 - 97 + 65 = 81, the code of 'Q'. Digits
            // and space stand for themselves.
            e.virtual_key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        } else if (next == i + 1 && c >= 'A' && c <= 'Z') {
            e.virtual_key = c;
        }
        e.text = utf8.substr(i, next - i);
        keys.push_back(e);
        e.kind = EventKind::key_up;
        e.text.clear();
        keys.push_back(e);
        i = next;
    }
    inject_together(keys);
}

HeadlessHost::TextInput HeadlessHost::text_input() {
    std::lock_guard lock(mutex_);
    return text_input_;
}

std::string HeadlessHost::clipboard_text() {
    std::lock_guard lock(mutex_);
    return clipboard_;
}

void HeadlessHost::set_clipboard_text(const std::string& text) {
    std::lock_guard lock(mutex_);
    clipboard_ = text;
}

void HeadlessHost::set_text_input(WindowId window, bool active, const Rect& caret) {
    std::lock_guard lock(mutex_);
    text_input_.window = window;
    text_input_.active = active;
    text_input_.caret = caret;
    // Counts every call, including those that repeat the same state.
    ++text_input_.changes;
}

// Moves only the offset, so monotonic time and running timeouts are unaffected. With the virtual
// clock at 1000000, setting 5000000 stores 4000000; two granted seconds later the wall clock reads
// 7000000. Outside stepped mode wall_clock_us() does not consult the offset.
void HeadlessHost::set_wall_clock(int64_t wall_us) {
    std::lock_guard lock(mutex_);
    wall_offset_us_ = wall_us - virtual_monotonic_us_;
}

void HeadlessHost::inject(const Event& event) {
    {
        std::lock_guard lock(mutex_);
        if (event.kind == EventKind::key_down) keys_down_[event.virtual_key] = true;
        if (event.kind == EventKind::key_up) keys_down_[event.virtual_key] = false;
        events_.push_back(event);
        changed_.notify_all();
    }
    if (!options_.stepped) wake();
}

void HeadlessHost::set_window_manager(bool running) {
    std::lock_guard lock(mutex_);
    options_.window_manager = running;
}

void HeadlessHost::set_keeps_above(bool keeps) {
    std::lock_guard lock(mutex_);
    options_.keeps_above = keeps;
}

bool HeadlessHost::can_keep_above() {
    std::lock_guard lock(mutex_);
    return options_.keeps_above;
}

bool HeadlessHost::manages_windows() {
    std::lock_guard lock(mutex_);
    return options_.window_manager;
}

// Releases a test blocked in advance(), since a finished program will not park again.
void HeadlessHost::mark_finished() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

bool HeadlessHost::finished() {
    std::lock_guard lock(mutex_);
    return finished_;
}

std::vector<WindowId> HeadlessHost::window_ids() {
    std::lock_guard lock(mutex_);
    std::vector<WindowId> ids;
    for (auto& [id, w] : windows_) ids.push_back(id);
    return ids;
}

HeadlessHost::WindowInfo HeadlessHost::window_info(WindowId window) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    return it == windows_.end() ? WindowInfo{} : it->second.info;
}

// Returns a copy of what was last presented; either size pointer may be null. An unknown window
// gives size 0 by 0 and no pixels.
std::vector<uint32_t> HeadlessHost::read_pixels(WindowId window, int* width, int* height) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end()) {
        if (width) *width = 0;
        if (height) *height = 0;
        return {};
    }
    if (width) *width = it->second.width;
    if (height) *height = it->second.height;
    return it->second.pixels;
}

bool HeadlessHost::save_png(WindowId window, const std::string& path) {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels = read_pixels(window, &width, &height);
    // The size is still zero for an unknown window or one that has presented nothing, so no file
    // is written.
    if (width == 0 || height == 0) return false;
    gdi::Canvas canvas{pixels.data(), width, height, width};
    return gdi::write_png(path, canvas);
}

void HeadlessHost::refuse_windows(bool refuse) {
    std::lock_guard lock(mutex_);
    refuse_windows_ = refuse;
}

WindowId HeadlessHost::create_window(const WindowDesc& desc) {
    std::lock_guard lock(mutex_);
    // Zero tells the caller that no window was made; no id is used up.
    if (refuse_windows_) return 0;
    const WindowId id = next_window_++;
    HostWindow& w = windows_[id];
    w.info.rect = desc.rect;
    w.info.title = desc.title;
    w.info.topmost = desc.topmost;
    w.info.popup = desc.popup;
    return id;
}

void HeadlessHost::destroy_window(WindowId window) {
    std::lock_guard lock(mutex_);
    windows_.erase(window);
}

void HeadlessHost::set_window_rect(WindowId window, const Rect& rect) {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(window); it != windows_.end()) it->second.info.rect = rect;
}

void HeadlessHost::set_show_state(WindowId window, ShowState state) {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(window); it != windows_.end()) it->second.info.show = state;
}

void HeadlessHost::set_title(WindowId window, const std::string& title) {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(window); it != windows_.end()) it->second.info.title = title;
}

void HeadlessHost::set_topmost(WindowId window, bool topmost) {
    std::lock_guard lock(mutex_);
    if (auto it = windows_.find(window); it != windows_.end()) it->second.info.topmost = topmost;
}

void HeadlessHost::raise_window(WindowId) {}

void HeadlessHost::set_icon(WindowId window, const uint32_t* pixels, int width, int height) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end() || !pixels || width <= 0 || height <= 0) return;
    it->second.info.icon_updates++;
    it->second.info.icon.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    it->second.info.shows_still_icon = false;
}

void HeadlessHost::set_still_icon(WindowId window, const std::vector<IconImage>& images) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end()) return;
    it->second.info.still_icon = images;
    it->second.info.shows_still_icon = true;
}

// Copies only the given rectangles into the window's own image, so pixels outside them keep what
// earlier calls put there.
void HeadlessHost::present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                           const Rect* rects, int count) {
    std::lock_guard lock(mutex_);
    auto it = windows_.find(window);
    if (it == windows_.end() || !pixels || width <= 0 || height <= 0) return;
    HostWindow& w = it->second;
    if (w.width != width || w.height != height) {
        w.width = width;
        w.height = height;
        // A new size discards the old image, so areas not covered by this call's rectangles read
        // as 0.
        w.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    w.info.presents++;
    // Recorded as passed in, before clipping, so a test sees exactly what the program asked for.
    w.info.last_rects.assign(rects, rects + count);
    const Rect bounds{0, 0, width, height};
    for (int i = 0; i < count; ++i) {
        const Rect r = rects[i].intersect(bounds);
        for (int y = r.top; y < r.bottom; ++y) {
            // Source rows are stride pixels apart, stored rows width apart. With stride 100, width
            // 80, y 2 and left 5, pixel 205 is copied to 165.
            std::copy_n(pixels + static_cast<ptrdiff_t>(y) * stride + r.left, r.width(),
                        w.pixels.begin() + static_cast<ptrdiff_t>(y) * width + r.left);
        }
    }
}

// The caller must hold mutex_; the event is left untouched when the queue is empty.
bool HeadlessHost::take_event(Event* event) {
    if (events_.empty()) return false;
    *event = events_.front();
    events_.pop_front();
    return true;
}

bool HeadlessHost::poll_event(Event* event) {
    std::lock_guard lock(mutex_);
    return take_event(event);
}

// False means no event was taken, not necessarily that the timeout passed: a wake, a ready watched
// descriptor or a new grant also ends the wait, so callers must check their own state again.
bool HeadlessHost::wait_event(Event* event, int64_t timeout_us) {
    if (!options_.stepped) {
        {
            std::lock_guard lock(mutex_);
            if (take_event(event)) return true;
        }
        std::vector<pollfd> fds = {{wake_pipe_[0], POLLIN, 0}};
        for (const int fd : watched_fds_) fds.push_back({fd, POLLIN, 0});
        // Rounds up to whole milliseconds, so 1 becomes 1 ms and 1500 becomes 2 ms; rounding down
        // would turn short waits into a busy loop. Negative timeouts wait without limit.
        const int timeout_ms = timeout_us < 0 ? -1 : static_cast<int>((timeout_us + 999) / 1000);
        if (poll(fds.data(), fds.size(), timeout_ms) > 0 && (fds[0].revents & POLLIN)) {
            char drain[64];
            // Empties the pipe, so that several wakes count as one and the next poll does not
            // return at once for old bytes. The pipe is non-blocking, which ends the loop.
            while (read(wake_pipe_[0], drain, sizeof drain) > 0) {
            }
        }
        std::lock_guard lock(mutex_);
        return take_event(event);
    }
    std::unique_lock lock(mutex_);
    const int64_t deadline = timeout_us < 0 ? INT64_MAX : virtual_monotonic_us_ + timeout_us;
    for (;;) {
        if (take_event(event)) return true;
        // Checked after the queue: a waiting event is delivered first, and the wake stays pending
        // for the next call.
        if (woken_) {
            woken_ = false;
            return false;
        }
        // The timeout fits in the grant, so the clock jumps straight to it without sleeping. At
        // 1000000 with 1500000 granted, a timeout of 200000 returns at 1200000, leaving 300000 for
        // later waits.
        if (deadline <= granted_until_us_) {
            virtual_monotonic_us_ = std::max(virtual_monotonic_us_, deadline);
            return false;
        }
        // Nothing to do before the granted time runs out: stand there and let the test look.
        virtual_monotonic_us_ = granted_until_us_;
        parked_ = true;
        changed_.notify_all();
        const uint64_t generation = grant_generation_;
        changed_.wait(lock, [&] { return !events_.empty() || woken_ || grant_generation_ != generation; });
        parked_ = false;
        // A new grant may come with changes the test made while the program stood: let the
        // program look again before it waits on.
        if (events_.empty() && !woken_) return false;
    }
}

// Makes the current or next wait_event() return. Outside stepped mode it takes no lock and only
// writes to the pipe; a failed write to a full pipe does no harm, as the bytes already there end
// the poll.
void HeadlessHost::wake() {
    if (options_.stepped) {
        // Not from a signal handler in tests: the stepped host is only driven by a test thread.
        std::lock_guard lock(mutex_);
        woken_ = true;
        changed_.notify_all();
        return;
    }
    if (wake_pipe_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t n = write(wake_pipe_[1], &byte, 1);
    }
}

// Reflects injected keys immediately, even while their events are still queued. Keys never
// injected count as up.
bool HeadlessHost::key_down_now(int virtual_key) {
    std::lock_guard lock(mutex_);
    auto it = keys_down_.find(virtual_key);
    return it != keys_down_.end() && it->second;
}

}  // namespace platform::host
