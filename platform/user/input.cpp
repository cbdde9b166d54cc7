// Host events become Windows input messages: mouse messages to the window under the
// pointer (or the capture), keys to the focus, and window-system changes to the window.
#include <algorithm>
#include <cstdlib>
#include <deque>

#include "platform/user/session.h"
#include "platform/user/state.h"
#include "platform/user/typed_text.h"

using namespace platform;
using namespace platform::user;

namespace {


// The result indexes both State::buttons and the message tables in client_message, so the two must
// keep the order left, right, middle.
int button_index(host::MouseButton b) {
    switch (b) {
    case host::MouseButton::left: return 0;
    case host::MouseButton::right: return 1;
    case host::MouseButton::middle: return 2;
    }
    return 0;
}

// Buttons come from the tracked state, Shift and Control from the event. mouse_event updates the
// state first, so a press carries its own button's flag and a release no longer does.
WPARAM mouse_key_flags(const host::Event& e) {
    const State& s = state();
    WPARAM flags = 0;
    if (s.buttons[0]) flags |= MK_LBUTTON;
    if (s.buttons[1]) flags |= MK_RBUTTON;
    if (s.buttons[2]) flags |= MK_MBUTTON;
    if (e.shift) flags |= MK_SHIFT;
    if (e.control) flags |= MK_CONTROL;
    return flags;
}

void queue_input(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    State& s = state();
    s.input.push_back({make_message(hwnd, message, wParam, lParam), s.queued_keys});
}

// The keys held as of a key event: the modifiers its host says were held, then the key's own
// change. A host that tells no modifiers leaves them as the earlier key events left them.
void follow_keys(KeyState& keys, const host::Event& e) {
    if (e.shift) keys.set(VK_SHIFT);
    if (e.control) keys.set(VK_CONTROL);
    if (e.alt) keys.set(VK_MENU);
    if (e.virtual_key > 0 && e.virtual_key < static_cast<int>(keys.size())) {
        keys.set(static_cast<size_t>(e.virtual_key), e.kind == host::EventKind::key_down);
    }
}

// The deepest visible child of w containing a point in w's client coordinates.
Window* child_at(Window* w, Point client) {
    for (auto& [handle, child] : state().windows) {
        if (child->destroyed || !(child->style & WS_CHILD) || child->parent != w->handle) continue;
        if (!(child->style & WS_VISIBLE) || !child->rect.contains(client)) continue;
        // A static or a group box lets the clicks through to the controls under it.
        const Point screen = client_origin_on_screen(*w);
        // WM_NCHITTEST takes screen coordinates, so the client point is moved by the parent's
        // client origin before it is packed.
        const LPARAM at = MAKELPARAM(static_cast<WORD>(screen.x + client.x), static_cast<WORD>(screen.y + client.y));
        // Moves on to the other children of the same parent; a transparent child's own children
        // are not searched.
        if (SendMessage(child->handle, WM_NCHITTEST, 0, at) == HTTRANSPARENT) continue;
        // A child's rect is in its parent's client coordinates, so the point is shifted by the
        // child's corner and its frame before going deeper. With the child at x 20 and a frame of
        // 1, client x 50 becomes 29.
        const Rect insets = frame_insets(child->style);
        Point inner{client.x - child->rect.left - insets.left, client.y - child->rect.top - insets.top};
        Window* deeper = child_at(child.get(), inner);
        return deeper ? deeper : child.get();
    }
    return nullptr;
}

// Climbs from a child up to and including its first window without WS_CHILD, so a disabled parent
// blocks input to everything inside it. The owner of a top-level window is not looked at.
bool enabled_chain(Window* w) {
    for (; w; w = (w->style & WS_CHILD) ? find_window(w->parent) : nullptr) {
        if (w->style & WS_DISABLED) return false;
    }
    return true;
}

// The button index must be 0 to 2; it doesn't matter for a move. The double-click flag counts only
// for a press.
UINT client_message(host::EventKind kind, int button, bool dbl) {
    static constexpr UINT downs[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    static constexpr UINT ups[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
    // A button's down, up and double-click messages are numbered in a row, so WM_MBUTTONDOWN + 2
    // is the middle button's double-click.
    static constexpr UINT dbls[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN + 2};
    if (kind == host::EventKind::mouse_move) return WM_MOUSEMOVE;
    if (kind == host::EventKind::button_up) return ups[button];
    return dbl ? dbls[button] : downs[button];
}

// Whether this press completes a double-click on the same window.
bool is_double_click(Window* target, UINT down_message, Point screen) {
    // This also records the press for the next comparison, so it must be called once per press and
    // not for moves or releases.
    State& s = state();
    const int64_t now = now_monotonic_us();
    // A reference to the stored click, not a copy: the comparison below has to finish before
    // s.last_click is overwritten.
    const ButtonClick& last = s.last_click;
    // Non-client double-clicks come whatever the class style, as on Windows.
    const bool wants = down_message == WM_NCLBUTTONDOWN ||
                       (target->window_class && (target->window_class->wc.style & CS_DBLCLKS));
    // The message must match as well as the window, so a caption press followed by a client press,
    // or a left press followed by a right one, makes no pair. Positions are compared on the
    // screen.
    const bool dbl = wants && last.hwnd == target->handle && last.message == down_message &&
                     now - last.time_us <= double_click_us &&
                     std::abs(screen.x - last.where.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                     std::abs(screen.y - last.where.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    // A third press starts a new pair.
    s.last_click = dbl ? ButtonClick{} : ButtonClick{target->handle, down_message, now, screen};
    return dbl;
}

// While a window has the capture, every pointer event is its, in its client coordinates;
// a second press there is still a double-click (the first one's button-up may not have been
// handled yet, so the capture it took is still held).
bool send_to_capture(const host::Event& e, int button, Point screen) {
    // Returns true when a captured window took the event, and the callers then stop. Neither the
    // hit test nor the enabled check applies on this path.
    Window* captured = find_window(state().capture);
    if (!captured) return false;
    POINT p{screen.x, screen.y};
    ScreenToClient(captured->handle, &p);
    const UINT down = client_message(host::EventKind::button_down, button, false);
    // The kind is tested first, so moves and releases leave the double-click record alone.
    const bool dbl = e.kind == host::EventKind::button_down && is_double_click(captured, down, screen);
    // The pointer may be left of or above the captured window. The cast to WORD keeps the low 16
    // bits, so -5 travels as 0xFFFB and reads back as -5 in a signed 16-bit value.
    queue_input(captured->handle, client_message(e.kind, button, dbl), mouse_key_flags(e),
                MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    return true;
}

// The window manager maximised or restored the window: the program hears it as the command
// it would have chosen. A program that will not have it puts the manager right.
void follow_manager_state(Window& w, WPARAM command, Placement wanted) {
    const HWND hwnd = w.handle;
    SendMessage(hwnd, WM_SYSCOMMAND, command, 0);
    Window* again = find_window(hwnd);
    if (again && again->placement != wanted && again->host_window) {
        state().host->set_show_state(again->host_window, host_show_state(*again));
    }
}

// A press on a desktop icon's title counts as one on the icon.
void icon_label_event(const host::Event& e, Window& w, int button) {
    // The title has its own host window, so the event's position is relative to icon_label_rect
    // and is turned into a screen point first.
    State& s = state();
    const Point screen{w.icon_label_rect.left + e.x, w.icon_label_rect.top + e.y};
    if (send_to_capture(e, button, screen)) return;
    const LPARAM screen_point = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    if (e.kind == host::EventKind::button_down && s.active != w.handle && enabled_chain(&w)) {
        SetActiveWindow(w.handle);
    }
    // Without a capture, moves and releases over the title go no further, nor do presses for a
    // disabled window.
    if (e.kind != host::EventKind::button_down || !enabled_chain(&w)) return;
    if (button == 0) {
        // The title acts as the caption: HTCAPTION with a screen point. Only the left button can
        // double-click here, and the middle button does nothing.
        const bool dbl = is_double_click(&w, WM_NCLBUTTONDOWN, screen);
        queue_input(w.handle, dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, HTCAPTION, screen_point);
    } else if (button == 1) {
        queue_input(w.handle, WM_NCRBUTTONDOWN, HTCAPTION, screen_point);
    }
}

// The pointer state is updated first, then the event goes to the capture, to a non-client part, or
// to the deepest child under the pointer. The order matters, since each stage that takes the event
// ends the routing.
void mouse_event(const host::Event& e) {
    State& s = state();
    const int button = button_index(e.button);
    Window* top = find_top_level(e.window);
    if (!top) {
        // A host window that is no top-level window may be the title of a desktop icon; anything
        // else is ignored.
        if (Window* owner = find_by_icon_label(e.window)) {
            s.cursor = {owner->icon_label_rect.left + e.x, owner->icon_label_rect.top + e.y};
            if (e.kind == host::EventKind::button_down) s.press_point = s.cursor;
            if (e.kind == host::EventKind::button_down) s.buttons[button] = true;
            if (e.kind == host::EventKind::button_up) s.buttons[button] = false;
            icon_label_event(e, *owner, button);
        }
        return;
    }
    // Event positions are relative to the top-level window: with the window at x 100, an event at
    // 30 is screen x 130.
    const Point screen{top->rect.left + e.x, top->rect.top + e.y};
    s.cursor = screen;
    if (e.kind == host::EventKind::button_down) s.press_point = screen;
    if (e.kind == host::EventKind::button_down) s.buttons[button] = true;
    if (e.kind == host::EventKind::button_up) s.buttons[button] = false;

    // Comes after the button state is stored, so the tracked state stays right during a capture,
    // and before activation, so a press during a capture activates nothing.
    if (send_to_capture(e, button, screen)) return;
    // Activation happens before the press is queued, so the window is already active when the
    // program handles the click.
    if (e.kind == host::EventKind::button_down && s.active != top->handle && enabled_chain(top)) {
        SetActiveWindow(top->handle);
    }
    // Which part of the window is under the pointer.
    const LPARAM screen_point = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    // The window procedure decides which part was hit, so a program can answer for its own areas.
    const LRESULT hit = SendMessage(top->handle, WM_NCHITTEST, 0, screen_point);
    if (!(top = find_window(top->handle))) return;
    // Non-client messages carry the hit code in wParam and a screen point in lParam, unlike the
    // client messages further down.
    if (hit != HTCLIENT) {
        if (!enabled_chain(top)) return;
        UINT message = WM_NCMOUSEMOVE;
        if (e.kind == host::EventKind::button_down && button == 0) {
            message = is_double_click(top, WM_NCLBUTTONDOWN, screen) ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN;
        } else if (e.kind == host::EventKind::button_up && button == 0) {
            message = WM_NCLBUTTONUP;
        } else if (e.kind == host::EventKind::button_down && button == 1) {
            message = WM_NCRBUTTONDOWN;
        } else if (e.kind == host::EventKind::button_up && button == 1) {
            message = WM_NCRBUTTONUP;
        } else if (e.kind != host::EventKind::mouse_move) {
            // The middle button has no non-client message here and is dropped.
            return;
        }
        queue_input(top->handle, message, static_cast<WPARAM>(hit), screen_point);
        return;
    }
    POINT client{screen.x, screen.y};
    ScreenToClient(top->handle, &client);
    Window* target = child_at(top, {client.x, client.y});
    if (!target) target = top;
    // Input for a disabled child is discarded, not handed to its parent.
    if (!enabled_chain(target)) return;
    POINT p{screen.x, screen.y};
    ScreenToClient(target->handle, &p);
    const UINT down = client_message(host::EventKind::button_down, button, false);
    // The click is recorded against the child, so quick presses on two neighbouring controls don't
    // make a double-click.
    const bool dbl = e.kind == host::EventKind::button_down && is_double_click(target, down, screen);
    queue_input(target->handle, client_message(e.kind, button, dbl), mouse_key_flags(e),
                MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

// With 64 entries waiting, one more press drops the oldest, so a program that never translates
// can't make the queue grow without end.
constexpr size_t max_typed_texts = 64;

// The time tells apart two presses of the same key. The pointer position in the MSG is not
// compared.
bool same_message(const MSG& a, const MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.time == b.time;
}

// The window keys go to: the focus, else the active window, else the event's own.
Window* key_target(const host::Event& e) {
    State& s = state();
    // A focus handle whose window is gone counts as no focus, and the active window is used.
    Window* w = find_window(find_window(s.focus) ? s.focus : s.active);
    if (!w) w = find_top_level(e.window);
    // Keys for a disabled window are dropped, not passed to another one.
    return w && enabled_chain(w) ? w : nullptr;
}

// What an input method committed: one WM_CHAR per byte of its UTF-8, lead byte first.
void text_event(const host::Event& e) {
    Window* w = key_target(e);
    if (!w) return;
    // The unsigned type keeps bytes from 0x80 up from turning negative in wParam. An é is sent as
    // two messages, 0xC3 and then 0xA9. The final 1 is the repeat count.
    for (unsigned char c : e.text) queue_input(w->handle, WM_CHAR, c, 1);
}

void key_event(const host::Event& e) {
    follow_keys(state().queued_keys, e);
    Window* w = key_target(e);
    if (!w) return;
    const HWND target = w->handle;
    const bool up = e.kind == host::EventKind::key_up;
    DWORD flags = 1 | (static_cast<DWORD>(e.scan_code & 0xFF) << 16);
    if (e.alt) flags |= 1u << 29;
    if (e.repeat) flags |= 1u << 30;
    if (up) flags |= 1u << 31;
    const bool system = e.alt || e.virtual_key == VK_MENU || e.virtual_key == 0x79;  // F10
    const UINT message = system ? (up ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (up ? WM_KEYUP : WM_KEYDOWN);
    queue_input(target, message, static_cast<WPARAM>(e.virtual_key), static_cast<LPARAM>(flags));
    if (!up && !e.text.empty()) remember_typed_text(state().input.back().msg, e.text);
}

}  // namespace

namespace platform::user {

void remember_typed_text(const MSG& key_down, const std::string& text) {
    // Only a press already taken from the queue untranslated is forgotten: one still waiting
    // keeps its text however many wait behind it.
    const std::deque<InputMessage>& input = state().input;
    std::deque<TypedText>& typed_texts = state().typed_texts;
    while (typed_texts.size() >= max_typed_texts && std::none_of(input.begin(), input.end(), [&](const InputMessage& m) {
               return same_message(m.msg, typed_texts.front().key_down);
           })) {
        typed_texts.pop_front();
    }
    typed_texts.push_back({key_down, text});
}

std::string take_typed_text(const MSG& key_down) {
    std::deque<TypedText>& typed_texts = state().typed_texts;
    for (auto it = typed_texts.begin(); it != typed_texts.end(); ++it) {
        if (same_message(it->key_down, key_down)) {
            std::string text = std::move(it->text);
            typed_texts.erase(typed_texts.begin(), it + 1);
            return text;
        }
    }
    return {};
}

void handle_host_event(const host::Event& e) {
    State& s = state();
    switch (e.kind) {
    case host::EventKind::none: break;
    case host::EventKind::quit: request_session_end(); break;
    case host::EventKind::close:
        if (Window* w = find_top_level(e.window)) PostMessage(w->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case host::EventKind::mouse_move:
    case host::EventKind::button_down:
    case host::EventKind::button_up: mouse_event(e); break;
    case host::EventKind::key_down:
    case host::EventKind::key_up: key_event(e); break;
    case host::EventKind::text: text_event(e); break;
    case host::EventKind::focus_gained:
        // A menu's window may get the focus where no window manager runs; its owner stays active.
        if (Window* w = find_top_level(e.window); w && enabled_chain(w) && !is_menu_window(*w)) {
            SetActiveWindow(w->handle);
        }
        break;
    case host::EventKind::focus_lost:
        // Keys released while another program has the keyboard send no release here.
        s.queued_keys.reset();
        if (Window* w = find_top_level(e.window); w && s.active == w->handle && !menu_holds_focus()) {
            const HWND top = w->handle;
            s.active = nullptr;
            w->frame_dirty = true;
            SendMessage(top, WM_NCACTIVATE, FALSE, 0);
            SendMessage(top, WM_ACTIVATE, 0, 0);
            // The focus leaves with the activation, so that a field in the background neither
            // blinks nor keeps an input method; the window keeps which control had it.
            if (Window* focus = find_window(s.focus); focus && root_of(focus) == find_window(top)) SetFocus(nullptr);
        }
        break;
    case host::EventKind::moved:
        if (Window* w = find_top_level(e.window); w && w->placement != Placement::minimized && !is_menu_window(*w)) {
            w->rect = w->rect.offset(e.x - w->rect.left, e.y - w->rect.top);
            Point origin = client_origin_on_screen(*w);
            SendMessage(w->handle, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
        }
        break;
    // A window manager told of a maximised window sizes it to the work area itself.
    case host::EventKind::resized:
        if (Window* w = find_top_level(e.window); w && w->placement != Placement::minimized && !is_menu_window(*w)) {
            MoveWindow(w->handle, w->rect.left, w->rect.top, e.width, e.height, TRUE);
        }
        break;
    case host::EventKind::exposed:
        if (Window* w = find_top_level(e.window)) w->surface.mark_dirty(w->surface.bounds());
        break;
    case host::EventKind::minimized:
        if (Window* w = find_top_level(e.window); w && w->placement != Placement::minimized) {
            PostMessage(w->handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        }
        break;
    case host::EventKind::restored:
        if (Window* w = find_top_level(e.window); w && w->placement == Placement::minimized) {
            PostMessage(w->handle, WM_SYSCOMMAND, SC_RESTORE, 0);
        }
        break;
    // At once: the moves and sizes that come with it are then those of the new state.
    case host::EventKind::maximized:
        if (Window* w = find_top_level(e.window); w && w->placement == Placement::normal && !is_menu_window(*w)) {
            follow_manager_state(*w, SC_MAXIMIZE, Placement::maximized);
        }
        break;
    case host::EventKind::unmaximized:
        if (Window* w = find_top_level(e.window); w && w->placement == Placement::maximized && !is_menu_window(*w)) {
            follow_manager_state(*w, SC_RESTORE, Placement::normal);
        }
        break;
    }
}

// Handles events until the host has no more to give. Most of them only queue or post messages, but
// some call window procedures directly, so program code can run from here.
void pump_host_events() {
    host::Event e;
    while (state().host->poll_event(&e)) handle_host_event(e);
}

}  // namespace platform::user
