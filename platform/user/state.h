// USER's internal state: windows, classes, the queue and the timers of the one task.
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/check.h"
#include "platform/gdi/surface.h"
#include "platform/geometry.h"
#include "platform/host/host.h"
#include "platform/kernel/ini_watch.h"
#include "platform/kernel/working_set.h"
#include "platform/user/typed_text.h"
#include "platform/win16/user.h"

namespace platform::user {

// What a built-in window class (a dialog, a control) keeps for each of its windows derives
// from this; a record is read back only as the type it was made as (see class_data).
struct ClassData {
    virtual ~ClassData() = default;
};
using ClassDataMaker = std::shared_ptr<ClassData> (*)();
template <class Data>
std::shared_ptr<ClassData> make_class_data() {
    return std::make_shared<Data>();
}

struct WindowClass {
    std::string name;
    WNDCLASS wc;
    bool menu = false;  // the layer's own popup-menu windows: host popups, never activated
    // Makes the record of a window of this class at its first use; null for the classes
    // whose windows get theirs at creation, or none.
    ClassDataMaker make_data = nullptr;
};

enum class Placement { normal, minimized, maximized };

struct Window {
    HWND handle;
    WindowClass* window_class = nullptr;
    WNDPROC proc = nullptr;
    std::string text;
    DWORD style = 0;
    Rect rect;               // outer frame: screen coordinates, or the parent's client coordinates
    Rect normal_rect;        // the rectangle to restore to from minimised or maximised
    Placement placement = Placement::normal;
    bool restore_maximized = false;  // a minimised window that was maximised goes back to that
    HWND parent;
    HWND owner;
    HINSTANCE instance;
    WORD id = 0;             // child id (the menu argument of CreateWindow)
    bool topmost = false;
    bool destroyed = false;
    bool size_sent = false;  // WM_SIZE and WM_MOVE go out at the first show at the latest
    bool host_hide_pending = false;  // hidden by a style change: the host hides it only if it stays so

    Rect update;             // client coordinates; empty when nothing needs painting
    bool erase_pending = false;
    bool frame_dirty = true;
    int pressed_button = HTNOWHERE;  // the caption button shown pressed while the mouse holds it
    // A top-level window's descendant that had the focus last, by keyboard or mouse: the
    // dialog manager gives it the focus back when the window is active again.
    HWND last_focus;

    // Top-level windows own the framebuffer (their outer size) and a host window.
    gdi::Surface surface;
    host::WindowId host_window = 0;
    HMENU system_menu;

    // Minimised: the host's icon follows the painting, at most once a second.
    bool icon_pending = false;
    int64_t icon_sent_us = 0;
    // Minimised where no window manager runs: the window is its own desktop icon, with its
    // title beneath in a host window of its own.
    bool desktop_icon = false;
    host::WindowId icon_label = 0;
    gdi::Surface icon_label_surface;
    Rect icon_label_rect;  // screen coordinates
    // What a built-in window class keeps for the window; it goes with the window.
    std::shared_ptr<ClassData> class_data;
};

struct MenuItem {
    UINT flags = MF_STRING;
    UINT id = 0;
    std::string text;
    HMENU popup;
};

struct Menu {
    std::vector<MenuItem> items;
    HWND system_of;  // the window whose system menu this is
};

struct Timer {
    HWND hwnd;
    UINT id = 0;
    UINT period_ms = 0;
    TIMERPROC proc = nullptr;
    // Phase-locked to the computer clock: due on its boundaries of this step (a second, or
    // half a second for a period of half-seconds); 0 for a timer that runs free.
    int64_t lock_step_us = 0;
    int64_t due_us = 0;          // wall clock if locked, else monotonic
    bool fired = false;          // a WM_TIMER is waiting to be retrieved
};

// A minimised window's client area is an icon of this size (SM_CXICON by SM_CYICON).
inline constexpr int icon_size = 32;

// How far along each edge of a sizing frame its corner zones reach, from the corner: the
// caption's height and the frame's width, where the frame's marks across it stand.
inline constexpr int sizing_corner_reach = 24;

// The longest time between the presses of a double-click.
inline constexpr int64_t double_click_us = 500000;

struct ButtonClick {
    HWND hwnd;
    UINT message = 0;
    int64_t time_us = 0;
    Point where;
};

// The keys held, by Windows virtual-key code.
using KeyState = std::bitset<256>;

// An input message with the keys as they were when it was queued: taking it makes them the
// state GetKeyState answers from, as a Windows queue keeps the key state with its input.
struct InputMessage {
    MSG msg;
    KeyState keys;
};

struct MenuTracker;

struct State {
    std::unique_ptr<host::Host> host;
    std::unique_ptr<kernel::IniWatch> ini_watch;  // WIN.INI changes become WM_WININICHANGE
    std::unique_ptr<kernel::IniWatch> zone_watch;  // /etc/localtime, where the zone is pinned
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::unordered_map<uint16_t, std::unique_ptr<Window>> windows;  // by handle value
    // The window found last: a dust pass asks for the same window at every speck.
    uint16_t found_handle = 0;
    Window* found = nullptr;
    uint16_t next_window = 1;
    std::vector<HWND> top_level;                   // z-order, topmost first
    std::deque<MSG> posted;
    std::deque<InputMessage> input;
    KeyState queued_keys;  // as the key events queued so far leave them
    KeyState taken_keys;   // as of the input message taken last
    // Presses waiting for TranslateMessage with the text the host gave; a program that never
    // translates leaves a few here, which the next translated press clears, or the next
    // press once there are many.
    std::deque<TypedText> typed_texts;
    std::optional<int> quit_code;
    std::vector<Timer> timers;
    std::unordered_map<uint16_t, std::unique_ptr<Menu>> menus;
    uint16_t next_menu = 1;
    HWND active;
    HWND focus;
    HWND capture;
    ButtonClick last_click;
    Point cursor;  // last known pointer position, screen coordinates
    Point press_point;  // where the latest button press was, screen coordinates
    bool buttons[3] = {};  // left, right, middle as the host last reported them
    DWORD message_time = 0;
    int64_t last_present_us = 0;
    int64_t woke_us = 0;  // when WaitMessage last returned after waiting: a busy spell runs from then
    int empty_polls_since_wake = 0;  // PeekMessage calls that found nothing since then
    int64_t last_pump_us = -1;  // when the host was last asked for events
    int64_t wall_minus_monotonic_us = 0;  // to notice when the computer's clock is set
    bool ending_session = false;
    MenuTracker* menu_tracker = nullptr;  // the popup menu being tracked, if any
    std::unordered_map<std::string, HICON> loaded_icons;  // LoadIcon's, one per name, by upper-case name
    kernel::WorkingSetKeeper working_set;  // trims the pages start-up and dialogs left behind
};

// The state of the runtime started on a host; state() stops the program when none is.
// Inline: a dust pass asks for it a dozen times a speck.
namespace detail {
extern State* started;  // set and cleared by the runtime
}
inline State* started_state() { return detail::started; }
inline State& state() {
    PLATFORM_CHECK(detail::started != nullptr);  // USER needs a runtime started on a host
    return *detail::started;
}

// The window behind a handle, or null for a bad or destroyed handle.
Window* find_window(HWND hwnd);
DWORD style_of(HWND hwnd);  // 0 for a bad handle

// The record a built-in class keeps for the window, as Data: null for a bad handle and for
// a window whose record is of another type or missing.
template <class Data>
std::shared_ptr<Data> class_data(HWND hwnd) {
    static_assert(std::is_base_of_v<ClassData, Data>, "a window's record derives from ClassData");
    Window* w = find_window(hwnd);
    if (!w) return nullptr;
    if (!w->class_data && w->window_class && w->window_class->make_data) w->class_data = w->window_class->make_data();
    return std::dynamic_pointer_cast<Data>(w->class_data);
}
// RegisterClass for the layer's own classes; make_data, when given, makes each window's record.
BOOL register_class(const WNDCLASS& wc, ClassDataMaker make_data = nullptr);
Window* find_top_level(host::WindowId host_window);
// The top-level window whose framebuffer a window draws into.
Window* root_of(Window* window);

// Client area in the window's own client coordinates, and its place on the root's surface.
Rect client_rect(const Window& window);
Point client_origin_on_surface(const Window& window);
Point client_origin_on_screen(const Window& window);

// Non-client frame.
Rect frame_insets(DWORD style);  // left, top, right, bottom thickness of the frame
void paint_frame(Window& window);
// The smallest outer size the frame sizes a window of this style to (x wide, y high).
Point min_track_size(DWORD style);

// Menus.
Menu* find_menu(HMENU menu);
// Greys the system menu's standard items as the window's state requires.
void update_system_menu(HWND hwnd);
// Tracks the window's system menu below its system-menu box (above it for an icon).
void open_system_menu(HWND hwnd);
bool is_menu_window(const Window& window);
// Where no window manager runs, an open menu's window takes the focus: its owner stays active.
bool menu_holds_focus();

// Whether a window manager iconifies and keeps windows above here; without one the layer
// shows desktop icons and moves windows itself.
bool host_manages_windows();
// The desktop icon of a minimised window where no window manager runs.
Rect desktop_icon_rect(const Window& window);  // where the next icon goes, screen coordinates
void show_desktop_icon(Window& window);
void hide_desktop_icon(Window& window);
void update_desktop_icon(Window& window);  // after a move, a new title or an activation
Window* find_by_icon_label(host::WindowId label);
// Hands a minimised window's painting to the host as its icon when due.
void send_live_icon(Window& window);
void send_still_icon(Window& window);  // shown while not minimised

// Painting.
bool needs_paint(const Window& window);
void present_all();
// Moves a top-level window's framebuffer into storage the screen shares, where the host
// lends some for its size.
void place_framebuffer(Window& window);
void present_if_due(int64_t now_us);
void resize_surface(Window& window);
host::ShowState host_show_state(const Window& window);  // what the host is told of it

// At each wait: trims the working set once the program has settled on its idle path.
void trim_working_set_when_settled(State& s);

// Timers.
// now_monotonic is the monotonic clock as just read; see timer.cpp for the wall clock.
bool timer_due_now(HWND filter, Timer** timer, int64_t now_monotonic);
int64_t microseconds_to_next_timer();  // -1 when no timer runs
void retire_timers_of(HWND hwnd);
void check_clock_jump();
void check_ini_change();
// Changes made outside: WIN.INI, and the zone file once the zone is pinned to it.
void watch_ini_file(State& s);
void watch_zone_file(State& s);
bool pin_time_zone();  // names the zone file in TZ when TZ is unset; true when it did

// A message stamped with the time and the pointer's position.
MSG make_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Input and the host.
void pump_host_events();
void handle_host_event(const host::Event& event);

// Session end: the signals and the host's quit request.
bool session_end_requested();
void run_session_end();
void install_session_signals();
void set_signal_host(host::Host* host);  // the host a signal wakes

int64_t now_wall_us();
int64_t now_monotonic_us();

}  // namespace platform::user
