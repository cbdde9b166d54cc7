// The task's message queue: posted messages, input, the quit request, and the paint and
// timer messages that are made up when nothing else waits.
#include <algorithm>

#include "platform/mmsystem/sound.h"
#include "platform/user/state.h"
#include "platform/user/typed_text.h"

using namespace platform;
using namespace platform::user;

namespace {

// Asking the host for its events costs a system call. A busy poll (a dust pass) asks at most
// once a millisecond, which nobody can tell from asking every time; a wait always asks.
constexpr int64_t busy_pump_interval_us = 1000;

// Returns whether it asked.
bool pump_host_events_if_due(int64_t now) {
    State& s = state();
    if (s.last_pump_us >= 0 && now - s.last_pump_us < busy_pump_interval_us && now >= s.last_pump_us) return false;
    s.last_pump_us = now;
    pump_host_events();
    return true;
}

bool in_filter(const MSG& m, HWND hwnd, UINT low, UINT high) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (low == 0 && high == 0) return true;
    return m.message >= low && m.message <= high;
}

const MSG& message_of(const MSG& m) { return m; }
const MSG& message_of(const InputMessage& m) { return m.msg; }

// The first entry of the queue that passes the filter, taken off it when remove is set.
template <class Entry>
bool take_from(std::deque<Entry>& queue, Entry* taken, HWND hwnd, UINT low, UINT high, bool remove) {
    if (queue.empty()) return false;  // the common case, and cheaper than a deque's iterators
    auto it = std::find_if(queue.begin(), queue.end(),
                           [&](const Entry& m) { return in_filter(message_of(m), hwnd, low, high); });
    if (it == queue.end()) return false;
    *taken = *it;
    if (remove) queue.erase(it);
    return true;
}

}  // namespace

namespace platform::user {

MSG make_message(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m;
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    m.pt = {state().cursor.x, state().cursor.y};
    return m;
}

}  // namespace platform::user

namespace {

// The window (filtered or any) that needs painting, front windows first.
Window* window_to_paint(HWND filter) {
    State& s = state();
    if (filter) {
        Window* w = find_window(filter);
        return w && needs_paint(*w) ? w : nullptr;
    }
    for (HWND top : s.top_level) {
        Window* w = find_window(top);
        if (w && needs_paint(*w)) return w;
    }
    for (auto& [handle, w] : s.windows) {
        if (!w->destroyed && needs_paint(*w)) return w.get();
    }
    return nullptr;
}

bool quit_in_filter(HWND hwnd, UINT low, UINT high) {
    return !hwnd && ((low == 0 && high == 0) || (WM_QUIT >= low && WM_QUIT <= high));
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !find_window(hwnd)) return FALSE;
    state().posted.push_back(make_message(hwnd, message, wParam, lParam));
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = find_window(hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(hwnd, message, wParam, lParam);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exit_code) { state().quit_code = exit_code; }

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT low, UINT high, UINT flags) {
    if (!msg) return FALSE;
    State& s = state();
    if (session_end_requested()) run_session_end();
    // Each clock reading is a call: a busy poll (a dust pass) reads the monotonic clock once
    // and looks for a jump of the computer's clock only as often as it asks the host.
    const int64_t now = now_monotonic_us();
    if (pump_host_events_if_due(now)) check_clock_jump();
    const bool remove = (flags & PM_REMOVE) != 0;

    if (take_from(s.posted, msg, hwnd, low, high, remove)) {
        s.message_time = msg->time;
        return TRUE;
    }
    if (InputMessage input; take_from(s.input, &input, hwnd, low, high, remove)) {
        *msg = input.msg;
        s.message_time = msg->time;
        if (remove) s.taken_keys = input.keys;
        return TRUE;
    }
    if (s.quit_code && quit_in_filter(hwnd, low, high)) {
        *msg = make_message(nullptr, WM_QUIT, static_cast<WPARAM>(*s.quit_code), 0);
        if (remove) s.quit_code.reset();
        return TRUE;
    }
    if (Window* w = window_to_paint(hwnd); w && in_filter(make_message(w->handle, WM_PAINT, 0, 0), hwnd, low, high)) {
        *msg = make_message(w->handle, WM_PAINT, 0, 0);
        return TRUE;
    }
    Timer* timer = nullptr;
    if (timer_due_now(hwnd, &timer, now)) {
        MSG m = make_message(timer->hwnd, WM_TIMER, timer->id, timer->proc ? static_cast<LPARAM>(timer->id) : 0);
        if (in_filter(m, hwnd, low, high)) {
            *msg = m;
            if (remove) timer->fired = false;
            return TRUE;
        }
    }
    present_if_due(now);
    return FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT low, UINT high) {
    while (!PeekMessage(msg, hwnd, low, high, PM_REMOVE)) WaitMessage();
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

void WaitMessage() {
    State& s = state();
    // Only a return after a wait starts a busy spell anew (see present_if_due()).
    bool waited = false;
    for (;;) {
        if (session_end_requested()) return;
        pump_host_events();
        s.last_pump_us = now_monotonic_us();
        check_clock_jump();
        check_ini_change();
        Timer* timer = nullptr;
        if (!s.posted.empty() || !s.input.empty() || s.quit_code || window_to_paint(nullptr) ||
            timer_due_now(nullptr, &timer, s.last_pump_us)) {
            if (waited) {
                s.woke_us = s.last_pump_us;
                s.empty_polls_since_wake = 0;
            }
            return;
        }
        present_all();
        // Wake for the next timer, or when the sound playing ends and its device can go.
        int64_t timeout = microseconds_to_next_timer();
        const int64_t sound = mmsystem::service_sound();
        if (sound >= 0 && (timeout < 0 || sound < timeout)) timeout = sound;
        trim_working_set_when_settled(s);
        host::Event event;
        if (s.host->wait_event(&event, timeout)) handle_host_event(event);
        waited = true;
    }
}

// Every character a layout or input method types becomes WM_CHAR (WM_SYSCHAR with Alt),
// one message per byte of its UTF-8, lead byte first, as a double-byte system sends lead and
// trail bytes: WPARAM has 16 bits, and a program that reads its text back gets exactly these
// bytes. Ctrl with a letter and the editing keys give their control characters.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    const int vk = msg->wParam;
    const std::string typed = take_typed_text(*msg);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = (static_cast<DWORD>(msg->lParam) & (1u << 29)) != 0;
    std::string chars;
    if (control && !alt && vk >= 'A' && vk <= 'Z') {
        chars = static_cast<char>(vk - 'A' + 1);
    } else if (vk == VK_BACK || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_TAB) {
        chars = static_cast<char>(vk);
    } else if (!typed.empty()) {
        chars = typed;
    } else if (vk >= 'A' && vk <= 'Z') {
        // A host that tells no text: the US layout's letters, digits and space.
        chars = static_cast<char>(shift ? vk : vk - 'A' + 'a');
    } else if (vk >= '0' && vk <= '9') {
        static constexpr char shifted[] = ")!@#$%^&*(";
        chars = shift ? shifted[vk - '0'] : static_cast<char>(vk);
    } else if (vk == VK_SPACE) {
        chars = ' ';
    }
    if (chars.empty()) return FALSE;
    const UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    for (unsigned char c : chars) state().posted.push_back(make_message(msg->hwnd, message, c, msg->lParam));
    return TRUE;
}

LONG DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        for (const Timer& t : state().timers) {
            if (t.hwnd == msg->hwnd && t.id == msg->wParam && t.proc) {
                t.proc(msg->hwnd, WM_TIMER, t.id, GetTickCount());
                return 0;
            }
        }
        return 0;
    }
    Window* w = find_window(msg->hwnd);
    if (!w || !w->proc) return 0;
    return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD GetMessageTime() { return state().message_time; }

DWORD GetTickCount() { return static_cast<DWORD>(now_monotonic_us() / 1000); }

int GetAsyncKeyState(int virtual_key) {
    return state().host->key_down_now(virtual_key) ? static_cast<int16_t>(0x8000) : 0;
}

// The keys as of the input message taken last, so that a key handled late is read with the
// modifiers it came with; the mouse buttons as they are now.
int GetKeyState(int virtual_key) {
    if (virtual_key == VK_LBUTTON || virtual_key == VK_RBUTTON || virtual_key == VK_MBUTTON) {
        return GetAsyncKeyState(virtual_key);
    }
    if (virtual_key < 0 || virtual_key >= static_cast<int>(KeyState().size())) return 0;
    return state().taken_keys.test(static_cast<size_t>(virtual_key)) ? static_cast<int16_t>(0x8000) : 0;
}
