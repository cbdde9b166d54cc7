// The runtime's state, its start and end, and the small services every part of USER uses.
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unordered_map>

#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/computer_clock.h"
#include "platform/runtime.h"
#include "platform/user/state.h"

namespace platform {

namespace {

// Owned here: start_runtime() allocates it, stop_runtime() deletes it, and it is null in between.
user::State* the_state = nullptr;

// The leading colon makes glibc take the rest as a file name, not as a zone rule.
constexpr char pinned_zone[] = ":/etc/localtime";

// glibc reads the zone again only when TZ names another one: name another for a moment.
void reread_time_zone() {
    setenv("TZ", "UTC0", 1);
    tzset();
    setenv("TZ", pinned_zone, 1);
    tzset();
}

// Looks the host up at each call instead of keeping one, and gives 0 while no runtime runs.
int64_t host_wall_clock() {
    return the_state && the_state->host ? the_state->host->wall_clock_us() : 0;
}

}  // namespace

// With TZ unset, glibc checks the zone file again (a stat at least) at every localtime()
// and mktime(); named, the file is read once. The watch reads it again when it changes.
bool pin_time_zone() {
    // A TZ the user has set wins, and false tells run_program() not to watch the zone file.
    if (std::getenv("TZ") != nullptr) return false;
    setenv("TZ", pinned_zone, 1);
    tzset();
    return true;
}

// Takes ownership of the host, which must not be null. A runtime still running is stopped first,
// so two never overlap.
void start_runtime(std::unique_ptr<host::Host> host) {
    assert(host && "the runtime needs a host");
    stop_runtime();
    the_state = new user::State;
    the_state->host = std::move(host);
    // With the wall clock at 9,000,000 and the monotonic clock at 4,000,000 this keeps 5,000,000;
    // setting the computer's clock shifts the difference, while passing time does not.
    the_state->wall_minus_monotonic_us =
        the_state->host->wall_clock_us() - the_state->host->monotonic_us();
    kernel::set_wall_clock_source(host_wall_clock);
    user::set_signal_host(the_state->host.get());
    the_state->ini_watch = std::make_unique<kernel::IniWatch>();
    if (the_state->ini_watch->fd() >= 0) the_state->host->watch_fd(the_state->ini_watch->fd());
}

void stop_runtime() {
    if (!the_state) return;
    kernel::set_wall_clock_source(nullptr);
    // The signal handler holds a bare pointer to the host, so it is cleared before the host goes
    // with the state.
    user::set_signal_host(nullptr);
    if (the_state->host) {
        // Host windows are closed while the host still exists. Windows without one of their own
        // carry 0 and are passed over.
        for (auto& [handle, window] : the_state->windows) {
            if (window->host_window) the_state->host->destroy_window(window->host_window);
        }
    }
    // The host is the first member of State and so the last destroyed, after the windows and their
    // surfaces.
    delete the_state;
    the_state = nullptr;
    gdi::reset_objects();
}

host::Host* current_host() { return the_state ? the_state->host.get() : nullptr; }

// A copy, so the caller can walk it while windows open and close.
std::vector<HWND> top_level_windows() { return the_state ? the_state->top_level : std::vector<HWND>{}; }

HINSTANCE program_instance() { return HINSTANCE(uint16_t{1}); }

int run_program(WinMainFunction win_main, int show) {
    // The signals must be ours before any host library installs handlers of its own.
    user::install_session_signals();
    // Reading the font configuration takes longer than connecting to the screen: both at once.
    gdi::prepare_fonts();
    std::string error;
    std::unique_ptr<host::Host> host = host::create_host_from_environment(&error);
    if (!host) {
        std::fprintf(stderr,
                     "horovane: %s\nSet HOROVANE_HOST=headless to run without a display.\n",
                     error.c_str());
        return 1;
    }
    // The answer is kept because the zone watch lives in the state, which exists only after
    // start_runtime().
    const bool zone_pinned = pin_time_zone();
    start_runtime(std::move(host));
    if (zone_pinned) {
        // Made only when the zone was pinned here: without a watch check_ini_change() never calls
        // reread_time_zone(), which would overwrite the user's own TZ.
        the_state->zone_watch = std::make_unique<kernel::IniWatch>("/etc", "localtime");
        if (the_state->zone_watch->fd() >= 0) the_state->host->watch_fd(the_state->zone_watch->fd());
    }
    char command_line[1] = {0};
    const int code = win_main(program_instance(), nullptr, command_line, show);
    stop_runtime();
    return code;
}

}  // namespace platform

namespace platform::user {

// Checked before each wait only: a check per message would cost the busy loops a system call.
void check_ini_change() {
    State& s = state();
    if (s.zone_watch && s.zone_watch->drain()) {
        // Comes before the messages, so that a window converting times in its WM_TIMECHANGE
        // handler already gets the new zone.
        reread_time_zone();
        // A copy, because a handler may create or destroy windows and so change top_level during
        // the loop. SendMessage() returns 0 for a handle whose window has gone.
        const std::vector<HWND> windows = s.top_level;
        for (HWND hwnd : windows) SendMessage(hwnd, WM_TIMECHANGE, 0, 0);
    }
    if (!s.ini_watch || !s.ini_watch->drain()) return;
    // Copied afresh, since the WM_TIMECHANGE handlers above may have changed the list.
    const std::vector<HWND> windows = s.top_level;
    for (HWND hwnd : windows) SendMessage(hwnd, WM_WININICHANGE, 0, 0);
}

State& state() {
    assert(the_state && "the runtime has not been started");
    return *the_state;
}

Window* find_window(HWND hwnd) {
    if (!the_state || !hwnd) return nullptr;
    auto it = the_state->windows.find(hwnd.value);
    // A destroyed window can still be in the map, so finding the entry is not enough.
    if (it == the_state->windows.end() || it->second->destroyed) return nullptr;
    return it->second.get();
}

// Expects a real host window id: 0 is what windows without one carry, so it could match any of
// those.
Window* find_top_level(host::WindowId host_window) {
    for (auto& [handle, window] : state().windows) {
        if (window->host_window == host_window && !window->destroyed) return window.get();
    }
    return nullptr;
}

// Climbs from child to parent and stops at the first window without WS_CHILD, which may be the one
// passed in. The result is null when a parent on the way is gone.
Window* root_of(Window* window) {
    while (window && (window->style & WS_CHILD)) window = find_window(window->parent);
    return window;
}

int64_t now_wall_us() { return state().host->wall_clock_us(); }
int64_t now_monotonic_us() { return state().host->monotonic_us(); }

}  // namespace platform::user

// Far-pointer tokens: a small table of live pointers, since an LPARAM is 32 bits here.
namespace {

// Tokens start at 0x10000, which leaves 0 free to stand for a null pointer.
struct FarPointerTable {
    std::unordered_map<LPARAM, const void*> targets;
    LPARAM next = 0x10000;
};

FarPointerTable& far_pointers() {
    static FarPointerTable table;
    return table;
}

}  // namespace

// Gives null for 0 and for a token whose ScopedFarPointer has ended. The const is cast away, so
// the caller must know whether the target may be written to.
void* FarPointerTarget(LPARAM token) {
    auto& table = far_pointers();
    auto it = table.targets.find(token);
    return it == table.targets.end() ? nullptr : const_cast<void*>(it->second);
}

// Lends the target a token for this object's lifetime. The target is not owned and must outlive
// the token's use.
ScopedFarPointer::ScopedFarPointer(const void* target) {
    auto& table = far_pointers();
    if (!target) {
        token_ = 0;
        return;
    }
    // After 0x7FFF0000 the count starts again at 0x10000, so a token may still be held from the
    // round before; the loop steps past those.
    do {
        token_ = table.next;
        table.next = table.next >= 0x7FFF0000 ? 0x10000 : table.next + 1;
    } while (table.targets.count(token_));
    table.targets[token_] = target;
}

ScopedFarPointer::~ScopedFarPointer() {
    if (token_) far_pointers().targets.erase(token_);
}

int GetSystemMetrics(int index) {
    using namespace platform::user;
    platform::host::Host* host = platform::current_host();
    // Without a host the answers describe a 640 x 480 screen, all of it work area.
    const platform::Rect screen = host ? host->screen_rect() : platform::Rect{0, 0, 640, 480};
    const platform::Rect work = host ? host->work_area() : screen;
    switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXICON:
    case SM_CYICON: return 32;
    // The client area of a maximised window with a caption: the work area less the frame.
    case SM_CXFULLSCREEN: return work.width();
    // The 20 is the caption height given for SM_CYCAPTION, and the two must agree: a work area 480
    // high leaves 460.
    case SM_CYFULLSCREEN: return work.height() - 20;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK:
    case SM_CYMINTRACK: return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
    }
}

BOOL MessageBeep(UINT) {
    if (platform::host::Host* host = platform::current_host()) host->beep();
    return TRUE;
}

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect) return FALSE;
    *rect = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL IsRectEmpty(const RECT* rect) {
    return !rect || rect->right <= rect->left || rect->bottom <= rect->top;
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    // Held in r first, so writing dest cannot disturb a or b when they are the same rectangle.
    platform::Rect r = platform::Rect{a->left, a->top, a->right, a->bottom}.intersect(
        {b->left, b->top, b->right, b->bottom});
    *dest = {r.left, r.top, r.right, r.bottom};
    return !r.empty();
}

BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b) return FALSE;
    platform::Rect r = platform::Rect{a->left, a->top, a->right, a->bottom}.unite(
        {b->left, b->top, b->right, b->bottom});
    *dest = {r.left, r.top, r.right, r.bottom};
    return !r.empty();
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = {rect->left + dx, rect->top + dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (!rect) return FALSE;
    *rect = {rect->left - dx, rect->top - dy, rect->right + dx, rect->bottom + dy};
    return TRUE;
}

// Left and top are inside, right and bottom are not: {0, 0, 10, 10} holds (9, 9) but not (10, 9).
// A null rectangle holds no point.
BOOL PtInRect(const RECT* rect, POINT point) {
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top &&
           point.y < rect->bottom;
}
