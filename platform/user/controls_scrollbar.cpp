// The "SCROLLBAR" class: vertical and horizontal scroll-bar controls. Two arrows, the page
// areas between them and the thumb; the bar only tells its parent what the user asked for
// (WM_VSCROLL or WM_HSCROLL) and moves its thumb when the parent sets the position.
//
// Layout along the bar (pixels from the top or left end of the client area):
//
//   [0, arrow)               first arrow, its last pixel a black separator
//   [arrow, length - arrow)  shaft, page areas on either side of the thumb
//   [length - arrow, length) second arrow, its first pixel a black separator
//
// The thumb is THUMB_LENGTH long including its two black ends, which lie on the arrows'
// separators at the extremes. A bar too short for a thumb, or with an empty range, shows
// only its arrows, which still send their codes.
#include <algorithm>

#include "platform/user/controls.h"

namespace platform::user {

namespace {

constexpr int ARROW_LENGTH = 17;  // the arrow buttons, unless the bar is shorter than two
constexpr int THUMB_LENGTH = 17;
constexpr UINT REPEAT_TIMER = 1;
constexpr UINT BLINK_TIMER = 2;
constexpr UINT REPEAT_FIRST_MS = 250;  // from the press to the first repeat
constexpr UINT REPEAT_NEXT_MS = 50;
// The focus blinks the thumb, as the caret does: once a second, which the timers lock to the
// clock's tick, so that a focused bar costs no wake-up of its own.
constexpr UINT BLINK_MS = 1000;

enum class Part { none, line_up, page_up, thumb, page_down, line_down };

struct ScrollData : ClassData {
    int minimum = 0;
    int maximum = 0;
    int position = 0;
    Part held = Part::none;  // the part the left button went down on, until it comes up
    bool over_held = false;  // the pointer is over the held part (arrows show pushed in)
    int grab = 0;            // pointer offset into the thumb while it is dragged
    int drag_top = 0;        // where the dragged thumb is drawn
    int track_position = 0;  // the position the dragged thumb stands for
    bool focused = false;
    bool blink_on = false;
    bool key_down = false;   // a scroll key is down; its release sends SB_ENDSCROLL
};

struct Layout {
    bool vertical = true;
    int length = 0;     // along the bar
    int thickness = 0;  // across it
    int arrow = 0;
    int thumb_top = -1;  // -1: no thumb
};

bool is_vertical(HWND hwnd) {
    Window* w = find_window(hwnd);
    return w && (w->style & SBS_VERT);
}

// The span of thumb tops from the first to the last position.
int thumb_first(const Layout& l) { return l.arrow - 1; }
int thumb_last(const Layout& l) { return l.length - l.arrow + 1 - THUMB_LENGTH; }

Layout layout_of(HWND hwnd, const ScrollData& data) {
    Layout l;
    RECT r;
    GetClientRect(hwnd, &r);
    l.vertical = is_vertical(hwnd);
    l.length = l.vertical ? r.bottom : r.right;
    l.thickness = l.vertical ? r.right : r.bottom;
    l.arrow = std::min(ARROW_LENGTH, l.length / 2);
    const bool room = thumb_last(l) >= thumb_first(l);
    if (room && data.maximum > data.minimum && IsWindowEnabled(hwnd)) {
        if (data.held == Part::thumb) {
            l.thumb_top = data.drag_top;
        } else {
            const int span = thumb_last(l) - thumb_first(l);
            l.thumb_top = thumb_first(l) + static_cast<int>(static_cast<int64_t>(data.position - data.minimum) * span /
                                                            (data.maximum - data.minimum));
        }
    }
    return l;
}

// A rectangle from a span along the bar and one across it.
RECT span_rect(const Layout& l, int from, int to, int across_from, int across_to) {
    if (l.vertical) return {across_from, from, across_to, to};
    return {from, across_from, to, across_to};
}

int along(const Layout& l, LPARAM lParam) {
    const DWORD packed = static_cast<DWORD>(lParam);
    return static_cast<int16_t>(l.vertical ? HIWORD(packed) : LOWORD(packed));
}

bool inside(const Layout& l, LPARAM lParam) {
    const DWORD packed = static_cast<DWORD>(lParam);
    const int a = along(l, lParam);
    const int c = static_cast<int16_t>(l.vertical ? LOWORD(packed) : HIWORD(packed));
    return a >= 0 && a < l.length && c >= 0 && c < l.thickness;
}

Part part_at(const Layout& l, int a) {
    if (a < l.arrow) return Part::line_up;
    if (a >= l.length - l.arrow) return Part::line_down;
    if (l.thumb_top < 0) return Part::none;
    if (a < l.thumb_top) return Part::page_up;
    if (a >= l.thumb_top + THUMB_LENGTH) return Part::page_down;
    return Part::thumb;
}

WPARAM code_of(Part part) {
    switch (part) {
    case Part::line_up: return SB_LINEUP;
    case Part::page_up: return SB_PAGEUP;
    case Part::page_down: return SB_PAGEDOWN;
    case Part::line_down: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
    }
}

void notify(HWND hwnd, WPARAM code, int position = 0) {
    const UINT message = is_vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(GetParent(hwnd), message, code, MAKELPARAM(static_cast<WORD>(position), hwnd.value));
}

// A solid arrow with a stem, pointing away from the shaft, centred in the button's face:
// for an up arrow of head h rows, rows 0..h-1 are 1, 3, 5 ... pixels wide, then h-1 rows of stem.
void draw_arrow_glyph(HDC hdc, const RECT& face, bool vertical, bool toward_start, COLORREF color) {
    const int size = std::min(face.right - face.left, face.bottom - face.top) + 2;
    const int head = std::max(2, (size + 1) / 4);
    const int stem_width = head % 2 == 0 ? head - 1 : head - 2;
    const int stem_length = head - 1;
    const int total = head + stem_length;
    const int cx = (face.left + face.right - 1) / 2;
    const int cy = (face.top + face.bottom - 1) / 2;
    const int start = (vertical ? cy : cx) - total / 2;
    for (int i = 0; i < total; ++i) {
        const int half = i < head ? i : stem_width / 2;
        const int step = toward_start ? i : total - 1 - i;
        const int a = start + step;
        const int mid = vertical ? cx : cy;
        const RECT row = vertical ? RECT{mid - half, a, mid + half + 1, a + 1} : RECT{a, mid - half, a + 1, mid + half + 1};
        fill_solid(hdc, row, color);
    }
}

void paint_arrow(HDC hdc, const Layout& l, bool first, bool pushed, bool enabled) {
    const int from = first ? 0 : l.length - l.arrow;
    const int to = first ? l.arrow : l.length;
    const int separator = first ? to - 1 : from;
    fill_solid(hdc, span_rect(l, separator, separator + 1, 0, l.thickness), WINDOW_FRAME);
    const RECT face = span_rect(l, first ? 1 : from + 1, first ? to - 1 : to - 1, 1, l.thickness - 1);
    if (face.right <= face.left || face.bottom <= face.top) return;
    draw_button_face(hdc, face, pushed);
    RECT glyph = face;
    if (pushed) OffsetRect(&glyph, 1, 1);
    draw_arrow_glyph(hdc, glyph, l.vertical, first, enabled ? BUTTON_TEXT : GRAY_TEXT);
}

void invert(HDC hdc, const RECT& r) {
    if (r.right > r.left && r.bottom > r.top) PatBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
}

void paint_scrollbar(HWND hwnd, HDC hdc, const ScrollData& data) {
    const Layout l = layout_of(hwnd, data);
    RECT r;
    GetClientRect(hwnd, &r);
    if (r.right <= 0 || r.bottom <= 0) return;
    frame_solid(hdc, r, WINDOW_FRAME);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const bool pushed_first = data.held == Part::line_up && data.over_held;
    const bool pushed_second = data.held == Part::line_down && data.over_held;
    paint_arrow(hdc, l, true, pushed_first, enabled);
    paint_arrow(hdc, l, false, pushed_second, enabled);

    const RECT shaft = span_rect(l, l.arrow, l.length - l.arrow, 1, l.thickness - 1);
    if (shaft.right > shaft.left && shaft.bottom > shaft.top) {
        FillRect(hdc, &shaft, control_color(hwnd, hdc, CTLCOLOR_SCROLLBAR));
    }
    if (l.thumb_top >= 0) {
        const int top = l.thumb_top;
        const int bottom = top + THUMB_LENGTH;
        fill_solid(hdc, span_rect(l, top, top + 1, 0, l.thickness), WINDOW_FRAME);
        fill_solid(hdc, span_rect(l, bottom - 1, bottom, 0, l.thickness), WINDOW_FRAME);
        draw_button_face(hdc, span_rect(l, top + 1, bottom - 1, 1, l.thickness - 1), false);
        // A page area held down shows dark between the thumb and the arrow.
        if (data.held == Part::page_up && data.over_held) invert(hdc, span_rect(l, l.arrow, top, 1, l.thickness - 1));
        if (data.held == Part::page_down && data.over_held) {
            invert(hdc, span_rect(l, bottom, l.length - l.arrow, 1, l.thickness - 1));
        }
    }
    if (data.focused && data.blink_on) {
        // The thumb blinks; a bar without one blinks its inside, so the focus still shows.
        if (l.thumb_top >= 0) {
            invert(hdc, span_rect(l, l.thumb_top + 1, l.thumb_top + THUMB_LENGTH - 1, 1, l.thickness - 1));
        } else {
            invert(hdc, {1, 1, r.right - 1, r.bottom - 1});
        }
    }
}

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

// The position a dragged thumb's top stands for, to the nearest.
int position_at(const Layout& l, const ScrollData& data, int top) {
    const int span = thumb_last(l) - thumb_first(l);
    if (span <= 0) return data.minimum;
    const int64_t range = data.maximum - data.minimum;
    return data.minimum + static_cast<int>(((top - thumb_first(l)) * range + span / 2) / span);
}

// The held arrow or page area acts again, while the pointer is over it and (for a page area)
// the thumb has not yet reached the pointer.
void repeat(HWND hwnd, ScrollData& data) {
    if (!data.over_held) return;
    notify(hwnd, code_of(data.held));
}

void press(HWND hwnd, ScrollData& data, LPARAM lParam) {
    const Layout l = layout_of(hwnd, data);
    Window* w = find_window(hwnd);
    if (w && (w->style & WS_TABSTOP)) SetFocus(hwnd);
    const Part part = part_at(l, along(l, lParam));
    if (part == Part::none || !find_window(hwnd)) return;
    SetCapture(hwnd);
    data.held = part;
    data.over_held = true;
    if (part == Part::thumb) {
        data.grab = along(l, lParam) - l.thumb_top;
        data.drag_top = l.thumb_top;
        data.track_position = data.position;
        return;
    }
    redraw(hwnd);
    notify(hwnd, code_of(part));
    if (find_window(hwnd) && data.held == part) SetTimer(hwnd, REPEAT_TIMER, REPEAT_FIRST_MS, nullptr);
}

void move(HWND hwnd, ScrollData& data, LPARAM lParam) {
    if (data.held == Part::none) return;
    const Layout l = layout_of(hwnd, data);
    if (data.held == Part::thumb) {
        const int top = std::clamp(along(l, lParam) - data.grab, thumb_first(l), thumb_last(l));
        if (top == data.drag_top) return;
        data.drag_top = top;
        redraw(hwnd);
        const int position = position_at(l, data, top);
        if (position == data.track_position) return;
        data.track_position = position;
        notify(hwnd, SB_THUMBTRACK, position);
        return;
    }
    const bool over = inside(l, lParam) && part_at(l, along(l, lParam)) == data.held;
    if (over == data.over_held) return;
    data.over_held = over;
    redraw(hwnd);
}

void release(HWND hwnd, ScrollData& data) {
    if (data.held == Part::none) return;
    const Part part = data.held;
    data.held = Part::none;
    data.over_held = false;
    KillTimer(hwnd, REPEAT_TIMER);
    if (GetCapture() == hwnd) ReleaseCapture();
    redraw(hwnd);
    if (part == Part::thumb) notify(hwnd, SB_THUMBPOSITION, data.track_position);
    if (find_window(hwnd)) notify(hwnd, SB_ENDSCROLL);
}

// Keys while the bar has the focus: both arrow pairs step, PgUp/PgDn page, Home/End go to the ends.
bool key_code(WPARAM key, WPARAM* code) {
    switch (key) {
    case VK_UP:
    case VK_LEFT: *code = SB_LINEUP; return true;
    case VK_DOWN:
    case VK_RIGHT: *code = SB_LINEDOWN; return true;
    case VK_PRIOR: *code = SB_PAGEUP; return true;
    case VK_NEXT: *code = SB_PAGEDOWN; return true;
    case VK_HOME: *code = SB_TOP; return true;
    case VK_END: *code = SB_BOTTOM; return true;
    default: return false;
    }
}

void set_focused(HWND hwnd, ScrollData& data, bool focused) {
    data.focused = focused;
    data.blink_on = focused;
    if (focused) {
        SetTimer(hwnd, BLINK_TIMER, BLINK_MS, nullptr);
    } else {
        KillTimer(hwnd, BLINK_TIMER);
        data.key_down = false;
    }
    redraw(hwnd);
}

void timer(HWND hwnd, ScrollData& data, WPARAM id) {
    if (id == BLINK_TIMER) {
        data.blink_on = !data.blink_on;
        redraw(hwnd);
    } else if (id == REPEAT_TIMER) {
        if (data.held == Part::none || data.held == Part::thumb) {
            KillTimer(hwnd, REPEAT_TIMER);
            return;
        }
        if (GetCapture() != hwnd) {
            release(hwnd, data);  // another window took the mouse: the button-up will not come here
            return;
        }
        SetTimer(hwnd, REPEAT_TIMER, REPEAT_NEXT_MS, nullptr);
        // A page area stops repeating once the thumb has come under the pointer.
        const Layout l = layout_of(hwnd, data);
        POINT p{state().cursor.x, state().cursor.y};
        ScreenToClient(hwnd, &p);
        const LPARAM at = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
        data.over_held = inside(l, at) && part_at(l, along(l, at)) == data.held;
        repeat(hwnd, data);
    }
}

}  // namespace

std::shared_ptr<ClassData> make_scroll_data() { return make_class_data<ScrollData>(); }

LRESULT scrollbar_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Held for the whole call: a notification may destroy the bar under us.
    const std::shared_ptr<ScrollData> data = class_data<ScrollData>(hwnd);
    if (!data) return 0;
    switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ENABLE: redraw(hwnd); return 0;
    case WM_SETFOCUS: set_focused(hwnd, *data, true); return 0;
    case WM_KILLFOCUS: set_focused(hwnd, *data, false); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: press(hwnd, *data, lParam); return 0;
    case WM_MOUSEMOVE: move(hwnd, *data, lParam); return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE: release(hwnd, *data); return 0;
    case WM_TIMER: timer(hwnd, *data, wParam); return 0;
    case WM_KEYDOWN: {
        WPARAM code;
        if (data->held != Part::none || !key_code(wParam, &code)) return 0;
        data->key_down = true;
        notify(hwnd, code);
        return 0;
    }
    case WM_KEYUP: {
        WPARAM code;
        if (!data->key_down || !key_code(wParam, &code)) return 0;
        data->key_down = false;
        notify(hwnd, SB_ENDSCROLL);
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        paint_scrollbar(hwnd, hdc, *data);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::user

using namespace platform::user;

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw_now) {
    const std::shared_ptr<ScrollData> data = bar == SB_CTL ? class_data<ScrollData>(hwnd) : nullptr;
    if (!data) return 0;
    const int previous = data->position;
    data->position = std::clamp(position, data->minimum, std::max(data->minimum, data->maximum));
    if (redraw_now && data->position != previous) redraw(hwnd);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
    const std::shared_ptr<ScrollData> data = bar == SB_CTL ? class_data<ScrollData>(hwnd) : nullptr;
    return data ? data->position : 0;
}

void SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw_now) {
    const std::shared_ptr<ScrollData> data = bar == SB_CTL ? class_data<ScrollData>(hwnd) : nullptr;
    if (!data) return;
    data->minimum = minimum;
    data->maximum = std::max(minimum, maximum);
    data->position = std::clamp(data->position, data->minimum, data->maximum);
    if (redraw_now) redraw(hwnd);
}

void GetScrollRange(HWND hwnd, int bar, int* minimum, int* maximum) {
    const std::shared_ptr<ScrollData> data = bar == SB_CTL ? class_data<ScrollData>(hwnd) : nullptr;
    if (minimum) *minimum = data ? data->minimum : 0;
    if (maximum) *maximum = data ? data->maximum : 0;
}
