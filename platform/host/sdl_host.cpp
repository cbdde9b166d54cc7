// The host for a real screen: SDL2 on X11. Windows are borderless SDL windows the
// platform paints whole, frame included; waiting blocks in ppoll() on the X connection and
// a self-pipe, so an idle program makes no wake-ups of its own.
#include "platform/host/sdl_host.h"
#include "platform/host/sdl_audio.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <vector>

#include "platform/host/sdl_keys.h"
#include "platform/host/sdl_x11.h"

namespace platform::host {

namespace {

int64_t read_clock_us(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

int64_t monotonic_now_us() { return read_clock_us(CLOCK_MONOTONIC); }

void quit_sdl_video() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The rest of SDL (its D-Bus connection among it) goes only with SDL_Quit.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

// Positions (or sizes) the platform asked for that the window system has yet to report
// back. A report that matches one is the echo of the platform's own request, not news;
// an echo that never comes (the request changed nothing) expires.
class EchoList {
public:
    void expect(int a, int b, int64_t now_us) {
        prune(now_us);
        if (entries_.size() == max_entries) entries_.pop_front();
        entries_.push_back({a, b, now_us + lifetime_us});
    }

    // A change from outside supersedes every request still on its way.
    void clear() { entries_.clear(); }

    // True if (a, b) was asked for: forgets it and every request made before it.
    bool take(int a, int b, int64_t now_us) {
        prune(now_us);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->a == a && it->b == b) {
                entries_.erase(entries_.begin(), it + 1);
                return true;
            }
        }
        return false;
    }

private:
    struct Entry {
        int a;
        int b;
        int64_t expires_us;
    };
    static constexpr size_t max_entries = 16;
    static constexpr int64_t lifetime_us = 2'000'000;

    void prune(int64_t now_us) {
        while (!entries_.empty() && entries_.front().expires_us < now_us) entries_.pop_front();
    }

    std::deque<Entry> entries_;
};

struct HostWindow {
    SDL_Window* window = nullptr;
    unsigned long x_window = 0;
    Rect rect;  // the outer frame where the platform believes it is
    ShowState state = ShowState::hidden;
    EchoList positions;
    EchoList sizes;
};

class SdlHost final : public Host {
public:
    SdlHost(std::unique_ptr<X11Connection> x11, int wake_read, int wake_write)
        : x11_(std::move(x11)), wake_read_(wake_read), wake_write_(wake_write) {}
    ~SdlHost() override;

    const char* name() const override { return "sdl"; }
    int64_t wall_clock_us() override { return read_clock_us(CLOCK_REALTIME); }
    int64_t monotonic_us() override { return monotonic_now_us(); }

    WindowId create_window(const WindowDesc& desc) override;
    void destroy_window(WindowId window) override;
    void set_window_rect(WindowId window, const Rect& rect) override;
    void set_show_state(WindowId window, ShowState state) override;
    void set_title(WindowId window, const std::string& title) override;
    void set_topmost(WindowId window, bool topmost) override;
    void raise_window(WindowId window) override;
    void present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                 const Rect* rects, int count) override;

    bool poll_event(Event* event) override;
    bool wait_event(Event* event, int64_t timeout_us) override;
    void wake() override;

    Rect screen_rect() override;
    Rect work_area() override;
    bool key_down_now(int virtual_key) override;
    void beep() override;
    void watch_fd(int fd) override { watched_fd_ = fd; }
    AudioOutput* audio() override { return audio_.get(); }

    bool manages_windows() override { return window_manager_running(); }
    void set_icon(WindowId window, const uint32_t* pixels, int width, int height) override;
    bool pointer_position(Point* screen) override;
    void focus_window(WindowId window) override;
    std::string clipboard_text() override;
    void set_clipboard_text(const std::string& text) override;
    void set_text_input(WindowId window, bool active, const Rect& caret) override;

    bool window_manager_running() { return !lost() && x11_->window_manager_running(); }

private:
    static void note_display_lost(_XDisplay*, void* host);
    bool lost() {
        if (!display_lost_ && x11_->lost()) note_display_lost(nullptr, this);
        return display_lost_;
    }
    HostWindow* find(WindowId window);
    bool learn_display_fd(SDL_Window* window);
    bool truly_minimized(const HostWindow& window);
    bool translate(const SDL_Event& sdl, Event* event);
    bool translate_window_event(const SDL_WindowEvent& sdl, Event* event);
    void drain_wake_pipe();
    bool display_hung_up();

    std::unique_ptr<X11Connection> x11_;
    int wake_read_;
    int wake_write_;
    int display_fd_ = -1;  // SDL's X connection, known once a window exists
    bool display_lost_ = false;
    bool quit_pending_ = false;
    std::map<WindowId, HostWindow> windows_;
    std::vector<SDL_Rect> update_rects_;
    int watched_fd_ = -1;
    std::unique_ptr<AudioOutput> audio_ = create_sdl_audio();
};

SdlHost::~SdlHost() {
    audio_.reset();  // before SDL goes
    // After the server has gone, SDL's teardown would work on a dead connection: leave
    // SDL to the end of the process.
    if (!lost()) {
        for (auto& [id, window] : windows_) SDL_DestroyWindow(window.window);
        quit_sdl_video();
    }
    close(wake_read_);
    close(wake_write_);
}

HostWindow* SdlHost::find(WindowId window) {
    if (lost()) return nullptr;
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

WindowId SdlHost::create_window(const WindowDesc& desc) {
    if (lost()) return 0;
    const Rect& rect = desc.rect;
    const int width = std::max(1, rect.width());
    const int height = std::max(1, rect.height());
    // Resizable so that a window manager may maximise it; the frame is the platform's.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE;
    if (desc.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // SDL makes a popup menu an override-redirect window: placed exactly, above the others,
    // out of the task bar, and never focused by a window manager.
    if (desc.popup) {
        flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR |
                SDL_WINDOW_ALWAYS_ON_TOP;
    }
    SDL_Window* window =
        SDL_CreateWindow(desc.title.c_str(), rect.left, rect.top, width, height, flags);
    if (window == nullptr) return 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!learn_display_fd(window) || !SDL_GetWindowWMInfo(window, &info)) {
        SDL_DestroyWindow(window);
        return 0;
    }
    const WindowId id = SDL_GetWindowID(window);
    HostWindow& entry = windows_[id];
    entry.window = window;
    entry.x_window = info.info.x11.window;
    entry.rect = Rect::from_size(rect.left, rect.top, width, height);
    return id;
}

// SDL names its X connection only through a window; it lives as long as the video
// subsystem, so once is enough.
bool SdlHost::learn_display_fd(SDL_Window* window) {
    if (display_fd_ >= 0) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display_fd_ = ConnectionNumber(info.info.x11.display);
    // Xlib ends the process when the server goes; let the program hear "quit" instead.
    XSetIOErrorExitHandler(info.info.x11.display, note_display_lost, this);
    return display_fd_ >= 0;
}

// From Xlib's fatal-error path: only note it. Xlib makes every later call on the dead
// connection return at once, and the host makes none it can avoid.
void SdlHost::note_display_lost(_XDisplay*, void* host) {
    auto* self = static_cast<SdlHost*>(host);
    if (self->display_lost_) return;
    self->display_lost_ = true;
    self->quit_pending_ = true;
}

void SdlHost::destroy_window(WindowId window) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    SDL_DestroyWindow(entry->window);
    windows_.erase(window);
}

void SdlHost::set_window_rect(WindowId window, const Rect& rect) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    const int width = std::max(1, rect.width());
    const int height = std::max(1, rect.height());
    const int64_t now = monotonic_now_us();
    if (width != entry->rect.width() || height != entry->rect.height()) {
        entry->sizes.expect(width, height, now);
        SDL_SetWindowSize(entry->window, width, height);
    }
    if (rect.left != entry->rect.left || rect.top != entry->rect.top) {
        entry->positions.expect(rect.left, rect.top, now);
        SDL_SetWindowPosition(entry->window, rect.left, rect.top);
    }
    entry->rect = Rect::from_size(rect.left, rect.top, width, height);
}

void SdlHost::set_show_state(WindowId window, ShowState state) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return;
    SDL_Window* sdl = entry->window;
    entry->state = state;
    switch (state) {
        case ShowState::hidden: SDL_HideWindow(sdl); break;
        // The platform places a maximised window itself, its frame just off the work area's
        // edges, which a window manager's own maximising would undo.
        case ShowState::normal:
        case ShowState::maximized:
            SDL_ShowWindow(sdl);
            if (SDL_GetWindowFlags(sdl) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) SDL_RestoreWindow(sdl);
            break;
        case ShowState::minimized:
            SDL_ShowWindow(sdl);
            SDL_MinimizeWindow(sdl);
            break;
    }
}

void SdlHost::set_title(WindowId window, const std::string& title) {
    if (HostWindow* entry = find(window)) SDL_SetWindowTitle(entry->window, title.c_str());
}

void SdlHost::set_topmost(WindowId window, bool topmost) {
    if (HostWindow* entry = find(window)) {
        SDL_SetWindowAlwaysOnTop(entry->window, topmost ? SDL_TRUE : SDL_FALSE);
    }
}

void SdlHost::raise_window(WindowId window) {
    if (HostWindow* entry = find(window)) SDL_RaiseWindow(entry->window);
}

void SdlHost::set_icon(WindowId window, const uint32_t* pixels, int width, int height) {
    HostWindow* entry = find(window);
    if (entry == nullptr || pixels == nullptr || width <= 0 || height <= 0) return;
    // The framebuffer's pixels have no alpha: the icon is opaque.
    std::vector<uint32_t> opaque(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    for (uint32_t& pixel : opaque) pixel |= 0xFF000000u;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(opaque.data(), width, height, 32,
                                                           width * static_cast<int>(sizeof(uint32_t)),
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(entry->window, icon);
    SDL_FreeSurface(icon);
}

// Asked of the server: SDL's global mouse state is a cache that only some input updates.
bool SdlHost::pointer_position(Point* screen) {
    int x = 0;
    int y = 0;
    if (lost() || screen == nullptr || !x11_->pointer_position(&x, &y)) return false;
    *screen = {x, y};
    return true;
}

void SdlHost::focus_window(WindowId window) {
    HostWindow* entry = find(window);
    if (entry != nullptr && entry->state != ShowState::hidden) SDL_SetWindowInputFocus(entry->window);
}

void SdlHost::present(WindowId window, const uint32_t* pixels, int width, int height,
                      int stride, const Rect* rects, int count) {
    HostWindow* entry = find(window);
    if (entry == nullptr || pixels == nullptr || rects == nullptr || width <= 0 || height <= 0 ||
        stride < width || count <= 0) {
        return;
    }
    // SDL makes a new surface after a size change; this one has the window's size now,
    // which may not yet be the framebuffer's.
    SDL_Surface* surface = SDL_GetWindowSurface(entry->window);
    if (surface == nullptr) return;
    const Rect bounds{0, 0, std::min(width, surface->w), std::min(height, surface->h)};
    const bool same_format = surface->format->format == SDL_PIXELFORMAT_XRGB8888;
    const int bytes_per_pixel = surface->format->BytesPerPixel;

    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    update_rects_.clear();
    for (int i = 0; i < count; ++i) {
        const Rect part = rects[i].intersect(bounds);
        if (part.empty()) continue;
        const uint32_t* source = pixels + static_cast<size_t>(part.top) * stride + part.left;
        auto* target = static_cast<uint8_t*>(surface->pixels) +
                       static_cast<size_t>(part.top) * surface->pitch +
                       static_cast<size_t>(part.left) * bytes_per_pixel;
        if (same_format) {
            const size_t row_bytes = static_cast<size_t>(part.width()) * sizeof(uint32_t);
            for (int y = 0; y < part.height(); ++y) {
                std::memcpy(target, source, row_bytes);
                source += stride;
                target += surface->pitch;
            }
        } else {
            SDL_ConvertPixels(part.width(), part.height(), SDL_PIXELFORMAT_XRGB8888, source,
                              stride * static_cast<int>(sizeof(uint32_t)), surface->format->format,
                              target, surface->pitch);
        }
        update_rects_.push_back({part.left, part.top, part.width(), part.height()});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!update_rects_.empty()) {
        SDL_UpdateWindowSurfaceRects(entry->window, update_rects_.data(),
                                     static_cast<int>(update_rects_.size()));
    }
}

bool SdlHost::poll_event(Event* event) {
    if (quit_pending_) {
        quit_pending_ = false;
        *event = Event{};
        event->kind = EventKind::quit;
        return true;
    }
    if (lost()) return false;
    SDL_Event sdl;
    // What SDL already holds is older than anything still on the X connection.
    for (bool pumped = false;; pumped = true) {
        while (SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            if (translate(sdl, event)) return true;
        }
        if (pumped) return false;
        SDL_PumpEvents();
        if (display_lost_) return poll_event(event);
    }
}

bool SdlHost::wait_event(Event* event, int64_t timeout_us) {
    const int64_t deadline = timeout_us < 0 ? -1 : monotonic_now_us() + timeout_us;
    for (;;) {
        // Pumping first also empties Xlib's own queue, which ppoll() cannot see.
        if (poll_event(event)) return true;
        pollfd fds[3] = {{wake_read_, POLLIN, 0}, {display_fd_, POLLIN, 0}, {watched_fd_, POLLIN, 0}};
        nfds_t fd_count = display_fd_ >= 0 && !lost() ? 2 : 1;
        const nfds_t watched_index = fd_count;
        if (watched_fd_ >= 0) fds[fd_count++] = {watched_fd_, POLLIN, 0};
        timespec left{};
        timespec* limit = nullptr;
        if (deadline >= 0) {
            const int64_t left_us = deadline - monotonic_now_us();
            if (left_us <= 0) return false;
            left = {static_cast<time_t>(left_us / 1'000'000),
                    static_cast<long>(left_us % 1'000'000) * 1000};
            limit = &left;
        }
        const int ready = ppoll(fds, fd_count, limit, nullptr);
        if (ready <= 0) {
            // A signal (whose handler may also have called wake()), or the timeout.
            if (ready < 0) drain_wake_pipe();
            return false;
        }
        if (fds[0].revents != 0) {
            drain_wake_pipe();
            return false;
        }
        // The watched descriptor is the platform's to read: just let it look.
        if (watched_fd_ >= 0 && fds[watched_index].revents != 0) return false;
        if (watched_index == 2 && fds[1].revents != 0 && display_hung_up()) {
            // The X server is gone (often the end of the session). Xlib would end the
            // process at the next read; say "quit" instead, so the program can save.
            note_display_lost(nullptr, this);
        }
    }
}

// Async-signal-safe: one write() to a non-blocking pipe; a full pipe already wakes.
void SdlHost::wake() {
    const int saved_errno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wake_write_, &byte, 1);
    errno = saved_errno;
}

void SdlHost::drain_wake_pipe() {
    char buffer[64];
    while (read(wake_read_, buffer, sizeof buffer) > 0) {
    }
}

bool SdlHost::display_hung_up() {
    char byte;
    const ssize_t peeked = recv(display_fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked > 0) return false;
    return peeked == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

bool SdlHost::translate(const SDL_Event& sdl, Event* event) {
    *event = Event{};
    const SDL_Keymod modifiers = SDL_GetModState();
    event->shift = (modifiers & KMOD_SHIFT) != 0;
    event->control = (modifiers & KMOD_CTRL) != 0;
    event->alt = (modifiers & KMOD_ALT) != 0;
    switch (sdl.type) {
        case SDL_QUIT: event->kind = EventKind::quit; return true;
        case SDL_WINDOWEVENT: return translate_window_event(sdl.window, event);
        case SDL_MOUSEMOTION:
            if (find(sdl.motion.windowID) == nullptr) return false;
            event->kind = EventKind::mouse_move;
            event->window = sdl.motion.windowID;
            event->x = sdl.motion.x;
            event->y = sdl.motion.y;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (find(sdl.button.windowID) == nullptr) return false;
            switch (sdl.button.button) {
                case SDL_BUTTON_LEFT: event->button = MouseButton::left; break;
                case SDL_BUTTON_RIGHT: event->button = MouseButton::right; break;
                case SDL_BUTTON_MIDDLE: event->button = MouseButton::middle; break;
                default: return false;
            }
            event->kind =
                sdl.type == SDL_MOUSEBUTTONDOWN ? EventKind::button_down : EventKind::button_up;
            event->window = sdl.button.windowID;
            event->x = sdl.button.x;
            event->y = sdl.button.y;
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym& key = sdl.key.keysym;
            event->virtual_key = virtual_key_from_sdl(key.sym, key.mod);
            if (event->virtual_key == 0) return false;
            event->kind = sdl.type == SDL_KEYDOWN ? EventKind::key_down : EventKind::key_up;
            event->window = find(sdl.key.windowID) != nullptr ? sdl.key.windowID : 0;
            event->scan_code = scan_code_from_sdl(key.scancode);
            event->repeat = sdl.key.repeat != 0;
            event->shift = (key.mod & KMOD_SHIFT) != 0;
            event->control = (key.mod & KMOD_CTRL) != 0;
            event->alt = (key.mod & KMOD_ALT) != 0;
            // The characters the press types come next, while text input is on.
            SDL_Event typed;
            if (sdl.type == SDL_KEYDOWN &&
                SDL_PeepEvents(&typed, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                typed.type == SDL_TEXTINPUT &&
                SDL_PeepEvents(&typed, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
                event->text = typed.text.text;
            }
            return true;
        }
        case SDL_TEXTINPUT:
            // Text with no key of its own (punctuation a layout types, an input method's commit).
            event->kind = EventKind::text;
            event->window = find(sdl.text.windowID) != nullptr ? sdl.text.windowID : 0;
            event->text = sdl.text.text;
            return !event->text.empty();
        default: return false;
    }
}

std::string SdlHost::clipboard_text() {
    if (lost()) return {};
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlHost::set_clipboard_text(const std::string& text) {
    if (!lost()) SDL_SetClipboardText(text.c_str());
}

void SdlHost::set_text_input(WindowId, bool active, const Rect& caret) {
    if (!active) {
        SDL_StopTextInput();
        return;
    }
    SDL_Rect r{caret.left, caret.top, caret.width(), caret.height()};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

bool SdlHost::translate_window_event(const SDL_WindowEvent& sdl, Event* event) {
    HostWindow* entry = find(sdl.windowID);
    if (entry == nullptr) return false;
    event->window = sdl.windowID;
    switch (sdl.event) {
        case SDL_WINDOWEVENT_CLOSE: event->kind = EventKind::close; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: event->kind = EventKind::focus_gained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: event->kind = EventKind::focus_lost; return true;
        case SDL_WINDOWEVENT_EXPOSED: event->kind = EventKind::exposed; return true;
        case SDL_WINDOWEVENT_MOVED: {
            const int x = sdl.data1;
            const int y = sdl.data2;
            if (x == entry->rect.left && y == entry->rect.top) return false;
            if (entry->positions.take(x, y, monotonic_now_us())) return false;
            entry->positions.clear();
            entry->rect = entry->rect.offset(x - entry->rect.left, y - entry->rect.top);
            event->kind = EventKind::moved;
            event->x = x;
            event->y = y;
            return true;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            const int width = sdl.data1;
            const int height = sdl.data2;
            if (width == entry->rect.width() && height == entry->rect.height()) return false;
            if (entry->sizes.take(width, height, monotonic_now_us())) return false;
            entry->sizes.clear();
            entry->rect = Rect::from_size(entry->rect.left, entry->rect.top, width, height);
            event->kind = EventKind::resized;
            event->width = width;
            event->height = height;
            return true;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            if (entry->state == ShowState::minimized || entry->state == ShowState::hidden) {
                return false;
            }
            if (!truly_minimized(*entry)) return false;
            entry->state = ShowState::minimized;
            event->kind = EventKind::minimized;
            return true;
        case SDL_WINDOWEVENT_MAXIMIZED: {
            // The contract has no "maximised" event: the resize that comes with it tells
            // the size; leaving the icon for it is a restore.
            const bool was_minimized = entry->state == ShowState::minimized;
            entry->state = ShowState::maximized;
            if (!was_minimized) return false;
            event->kind = EventKind::restored;
            return true;
        }
        case SDL_WINDOWEVENT_RESTORED:
            if (entry->state == ShowState::normal || entry->state == ShowState::hidden) return false;
            entry->state = ShowState::normal;
            event->kind = EventKind::restored;
            return true;
        default: return false;
    }
}

// SDL reports every unmapping of a window as a minimise, also the brief one when a window
// manager starting up takes the window into its frame; ask the server what is true now.
bool SdlHost::truly_minimized(const HostWindow& window) {
    return x11_->window_iconic(window.x_window);
}

Rect SdlHost::screen_rect() {
    SDL_Rect bounds;
    if (lost() || SDL_GetDisplayBounds(0, &bounds) != 0) return {};
    return Rect::from_size(bounds.x, bounds.y, bounds.w, bounds.h);
}

Rect SdlHost::work_area() {
    SDL_Rect bounds;
    if (lost() || SDL_GetDisplayUsableBounds(0, &bounds) != 0) return {};
    return Rect::from_size(bounds.x, bounds.y, bounds.w, bounds.h);
}

bool SdlHost::key_down_now(int virtual_key) {
    return !lost() && x11_->key_down_now(virtual_key);
}

void SdlHost::beep() {
    if (!lost()) x11_->beep();
}

void set_hints() {
    // The plain surface: the GL-backed one costs ~90 MB, 30 threads and ~50 wake-ups/s.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A desk clock must not keep the screen awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that activates a window still counts as a click.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The platform handles SIGTERM, SIGHUP and SIGINT itself and wakes us.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing a window is the platform's affair, never an implicit quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

}  // namespace

std::unique_ptr<Host> create_sdl_host(std::string* error) {
    auto fail = [error](std::string text) -> std::unique_ptr<Host> {
        if (error != nullptr) *error = std::move(text);
        return nullptr;
    };
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (wayland != nullptr && *wayland != '\0') {
            return fail("DISPLAY is not set: the screen host needs an X display (Xwayland "
                        "provides one under Wayland)");
        }
        return fail("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    }
    set_hints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string reason = SDL_GetError();
        quit_sdl_video();
        return fail(std::string("cannot open the X display \"") + display + "\": " + reason);
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) {
        quit_sdl_video();
        return fail(std::string("SDL chose the video driver \"") + (driver ? driver : "") +
                    "\"; the screen host needs \"x11\" (check SDL_VIDEODRIVER)");
    }
    x11_survive_lost_server();
    auto x11 = X11Connection::open();
    if (!x11) {
        quit_sdl_video();
        return fail(std::string("cannot open a second connection to the X display \"") + display +
                    "\"");
    }
    x11->intern_motif_hints();
    int wake_pipe[2];
    if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        const std::string reason = std::strerror(errno);
        quit_sdl_video();
        return fail("cannot create the wake-up pipe: " + reason);
    }
    // Key events come as virtual keys; text input (and an input method) runs only while a
    // text field has the focus.
    SDL_StopTextInput();
    return std::make_unique<SdlHost>(std::move(x11), wake_pipe[0], wake_pipe[1]);
}

bool sdl_window_manager_running(Host& host) {
    auto* sdl = dynamic_cast<SdlHost*>(&host);
    return sdl != nullptr && sdl->window_manager_running();
}

}  // namespace platform::host
