// The contract between the platform layer and the machine it runs on: a real screen
// (host_x11, host_wayland) or none at all (host_headless). Nothing outside platform/host/ names a backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/host/audio.h"

namespace platform::host {

using WindowId = uint32_t;  // 0 is no window

enum class EventKind {
    none,
    quit,          // the session asks the program to end (window manager, logout)
    close,         // the user asked to close this window
    mouse_move,
    button_down,
    button_up,
    key_down,
    key_up,
    focus_gained,
    focus_lost,
    moved,         // the host moved the window: x, y are its new outer top-left on the screen
    resized,       // the host resized the window: width, height are its new outer size
    exposed,       // the host lost the window's pixels: present it whole again
    minimized,
    restored,      // from minimised
    maximized,     // the window manager maximised the window (a key, its menu, a pager)
    unmaximized,   // ... or restored it from maximised
    text,          // characters an input method committed with no key press of their own
};

enum class MouseButton { left, right, middle };

struct Event {
    EventKind kind = EventKind::none;
    WindowId window = 0;
    int x = 0;  // mouse: window coordinates (outer frame, top-left 0, 0); moved: screen
    int y = 0;
    int width = 0;
    int height = 0;
    MouseButton button = MouseButton::left;
    int virtual_key = 0;   // key events: the Windows virtual-key code
    int scan_code = 0;
    bool repeat = false;
    bool shift = false;
    bool control = false;
    bool alt = false;
    // key_down: the characters this press types after the layout, dead keys and compose
    // (empty for keys that type nothing); text: what the input method committed. UTF-8.
    std::string text;
};

enum class ShowState { hidden, normal, minimized, maximized };

// One size of a window's still icon: 0xAARRGGBB rows, alpha 0 where the icon is transparent.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

struct WindowDesc {
    Rect rect;             // outer frame in screen coordinates
    std::string title;
    bool topmost = false;
    // A popup menu or a desktop icon's title: placed exactly where asked, above the others,
    // never in a task bar and never given the focus by a window manager.
    bool popup = false;
    // A dialog's owner, or 0: the window manager keeps the window above its owner.
    WindowId owner = 0;
};

// What a window manager is asked to do with the pointer or the keyboard (see
// begin_move_resize): size from an edge or corner, or move.
enum class MoveResize {
    size_top_left,
    size_top,
    size_top_right,
    size_right,
    size_bottom_right,
    size_bottom,
    size_bottom_left,
    size_left,
    move,
    size_by_keyboard,
    move_by_keyboard,
};

// One backend. The platform calls it from its one thread only, except wake(), which is safe
// to call from a signal handler.
class Host {
public:
    virtual ~Host() = default;

    virtual const char* name() const = 0;

    // The computer's clock, microseconds since 1970-01-01 UTC; it may jump.
    virtual int64_t wall_clock_us() = 0;
    // A clock that never jumps, microseconds from an arbitrary start.
    virtual int64_t monotonic_us() = 0;

    virtual WindowId create_window(const WindowDesc& desc) = 0;
    virtual void destroy_window(WindowId window) = 0;
    virtual void set_window_rect(WindowId window, const Rect& rect) = 0;
    virtual void set_show_state(WindowId window, ShowState state) = 0;
    virtual void set_title(WindowId window, const std::string& title) = 0;
    virtual void set_topmost(WindowId window, bool topmost) = 0;
    virtual void raise_window(WindowId window) = 0;
    // An owned window that is modal for its owner (the owner takes no input meanwhile).
    virtual void set_modal(WindowId window, bool modal) { (void)window, (void)modal; }
    // Hands a move or size of the window to the window manager, which then follows the
    // pointer (the left button held, pressed at press, screen coordinates) or the keyboard
    // itself and reports the outcome as moved and resized events. False where no manager
    // offers it: the platform then moves the window itself.
    virtual bool begin_move_resize(WindowId window, MoveResize how, Point press) {
        (void)window, (void)how, (void)press;
        return false;
    }

    // Copies the given rectangles of a window's framebuffer (0x00RRGGBB pixels, stride in
    // pixels, the window's outer size) to the screen.
    virtual void present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                         const Rect* rects, int count) = 0;
    // Storage for a window's framebuffer (width x height pixels, stride width) that the screen
    // can show without copying it, or null: the platform keeps its own. It holds until the next
    // call for the window or the window's end; the platform presents from it as from its own,
    // and calls before_draw() before each drawing into it.
    virtual uint32_t* framebuffer(WindowId window, int width, int height) {
        (void)window, (void)width, (void)height;
        return nullptr;
    }
    // Returns once the screen has done reading the storage framebuffer() gave for the window.
    virtual void before_draw(WindowId window) { (void)window; }

    // Takes one pending event without waiting.
    virtual bool poll_event(Event* event) = 0;
    // Blocks until an event arrives (true), or until timeout_us passes or wake() is called
    // (false). A negative timeout waits for ever.
    virtual bool wait_event(Event* event, int64_t timeout_us) = 0;
    virtual void wake() = 0;

    virtual Rect screen_rect() = 0;
    virtual Rect work_area() = 0;
    // Whether a key (Windows virtual-key code) is down at this moment.
    virtual bool key_down_now(int virtual_key) = 0;
    virtual void beep() = 0;
    // Whether a window manager runs: one iconifies, keeps above and moves windows. Without
    // one the platform shows desktop icons and follows the pointer itself.
    virtual bool manages_windows() { return true; }
    // Whether the desktop keeps a window above the others when asked (set_topmost); where it
    // does not, the program keeps its setting and shows it cannot be had.
    virtual bool can_keep_above() { return true; }
    // The picture a window manager shows for the window (task bar, icon): 0x00RRGGBB rows.
    virtual void set_icon(WindowId window, const uint32_t* pixels, int width, int height) {
        (void)window, (void)pixels, (void)width, (void)height;
    }
    // The pictures a window manager shows for the window while it is not minimised, one
    // for each size a task bar or switcher may want; set_icon replaces them while it is.
    virtual void set_still_icon(WindowId window, const std::vector<IconImage>& images) {
        (void)window, (void)images;
    }
    // The pointer's position on the screen now, when the host can tell it; the position an
    // event reports lags behind a window being moved.
    virtual bool pointer_position(Point* screen) {
        (void)screen;
        return false;
    }
    // Gives a window the keyboard focus (needed where no window manager hands it back).
    virtual void focus_window(WindowId window) { (void)window; }
    // A descriptor whose readiness must end a wait_event too (the settings and time-zone
    // watches); each call adds one.
    virtual void watch_fd(int fd) { (void)fd; }
    // Whether a watched descriptor may have become readable since the last call; a host that
    // cannot tell says true, and the platform reads them all.
    virtual bool take_watched_ready() { return true; }
    // The desktop's clipboard as UTF-8 text; empty when it holds no text or none is reachable.
    virtual std::string clipboard_text() { return {}; }
    virtual void set_clipboard_text(const std::string& text) { (void)text; }
    // A text field of the window has the keyboard focus (active, told again as its caret
    // moves, the caret in window coordinates) or lost it: the host starts its input method
    // only while one has it.
    virtual void set_text_input(WindowId window, bool active, const Rect& caret) {
        (void)window, (void)active, (void)caret;
    }
    // The host's sound output, or null when it has none (then every sound is silent).
    virtual AudioOutput* audio() { return nullptr; }
};

// The host the program runs on, as choose_host() in host_choice.h picks it from the
// environment. On failure, returns null and says why in error.
std::unique_ptr<Host> create_host_from_environment(std::string* error);

}  // namespace platform::host
