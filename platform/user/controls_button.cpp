// The "BUTTON" class: push buttons in the raised grey look, pushed in while held, one
// WM_COMMAND per click. Check boxes, radio buttons and group boxes keep their state here too
// and are drawn as labels until their own looks are built.
#include "platform/user/controls.h"

namespace platform::user {

namespace {

constexpr LRESULT STATE_PUSHED = 0x0004;  // BM_GETSTATE: drawn pushed in
constexpr LRESULT STATE_FOCUS = 0x0008;

bool is_push(DWORD style) {
    const DWORD type = style & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

void set_pressed(HWND hwnd, ControlData& data, bool pressed) {
    if (data.pressed == pressed) return;
    data.pressed = pressed;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// A dotted rectangle, every other pixel, as the focus is shown.
void dotted_frame(HDC hdc, const RECT& r, COLORREF color) {
    for (int x = r.left; x < r.right; x += 2) {
        SetPixel(hdc, x, r.top, color);
        SetPixel(hdc, x, r.bottom - 1, color);
    }
    for (int y = r.top; y < r.bottom; y += 2) {
        SetPixel(hdc, r.left, y, color);
        SetPixel(hdc, r.right - 1, y, color);
    }
}

//   outline: black, 1 px (2 px for the default button), corners left in the background
//   raised:  white highlight top and left, 2 px of shadow bottom and right
//   pushed:  1 px of shadow top and left, face and text moved 1 px right and down
void paint_push_button(HWND hwnd, HDC hdc, const ControlData& data, DWORD style) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH background = control_color(hwnd, hdc, CTLCOLOR_BTN);
    FillRect(hdc, &r, background);
    const int outline = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? 2 : 1;
    fill_solid(hdc, {r.left + 1, r.top, r.right - 1, r.top + outline}, WINDOW_FRAME);
    fill_solid(hdc, {r.left + 1, r.bottom - outline, r.right - 1, r.bottom}, WINDOW_FRAME);
    fill_solid(hdc, {r.left, r.top + 1, r.left + outline, r.bottom - 1}, WINDOW_FRAME);
    fill_solid(hdc, {r.right - outline, r.top + 1, r.right, r.bottom - 1}, WINDOW_FRAME);
    RECT face{r.left + outline, r.top + outline, r.right - outline, r.bottom - outline};
    fill_solid(hdc, face, BUTTON_FACE);
    if (data.pressed) {
        fill_solid(hdc, {face.left, face.top, face.right, face.top + 1}, BUTTON_SHADOW);
        fill_solid(hdc, {face.left, face.top, face.left + 1, face.bottom}, BUTTON_SHADOW);
    } else {
        fill_solid(hdc, {face.left, face.top, face.right - 1, face.top + 1}, BUTTON_HIGHLIGHT);
        fill_solid(hdc, {face.left, face.top, face.left + 1, face.bottom - 1}, BUTTON_HIGHLIGHT);
        fill_solid(hdc, {face.left + 1, face.bottom - 2, face.right, face.bottom}, BUTTON_SHADOW);
        fill_solid(hdc, {face.right - 2, face.top + 1, face.right, face.bottom}, BUTTON_SHADOW);
    }

    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    HFONT previous = data.font ? SelectObject(hdc, data.font) : HFONT();
    const std::vector<TextLine> lines = layout_text(hdc, text, 0, false, true);
    int width = 0, height = 0;
    measure_lines(hdc, lines, &width, &height);
    const int shift = data.pressed ? 1 : 0;
    const int left = (r.left + r.right - width) / 2 + shift;
    const int top = (r.top + r.bottom - height) / 2 + shift;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, IsWindowEnabled(hwnd) ? BUTTON_TEXT : GRAY_TEXT);
    draw_text_lines(hdc, lines, left, top, left + width, TA_LEFT);
    if (data.focused && width > 0) dotted_frame(hdc, {left - 2, top, left + width + 2, top + height}, BUTTON_TEXT);
    if (previous) SelectObject(hdc, previous);
}

// The other kinds, until they are drawn as themselves: their text on the parent's colours.
void paint_label_button(HWND hwnd, HDC hdc, const ControlData& data) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH background = control_color(hwnd, hdc, CTLCOLOR_BTN);
    FillRect(hdc, &r, background);
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    HFONT previous = data.font ? SelectObject(hdc, data.font) : HFONT();
    SetBkMode(hdc, TRANSPARENT);
    draw_text_lines(hdc, layout_text(hdc, text, r.right, true, true), r.left, r.top, r.right, TA_LEFT);
    if (previous) SelectObject(hdc, previous);
}

}  // namespace

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Held for the whole call: a click may destroy the button under us.
    const std::shared_ptr<ControlData> data = control_data(hwnd);
    Window* w = find_window(hwnd);
    if (!data || !w) return 0;
    const DWORD style = w->style;
    switch (message) {
    case WM_GETDLGCODE: {
        const DWORD type = style & BS_TYPEMASK;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON;
    }
    case WM_SETFONT:
        data->font = HFONT(wParam);
        if (LOWORD(static_cast<DWORD>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return data->font.value;
    case WM_SETTEXT: {
        const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS:
        data->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        data->focused = false;
        data->space_down = false;
        if (!data->tracking) set_pressed(hwnd, *data, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if ((style & BS_TYPEMASK) == BS_GROUPBOX) return 0;
        SetFocus(hwnd);
        SetCapture(hwnd);
        data->tracking = true;
        set_pressed(hwnd, *data, true);
        return 0;
    case WM_MOUSEMOVE:
        if (data->tracking) {
            RECT r;
            GetClientRect(hwnd, &r);
            const POINT p{static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                          static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam)))};
            set_pressed(hwnd, *data, PtInRect(&r, p) != FALSE);
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!data->tracking) return 0;
        data->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        const bool clicked = data->pressed;
        set_pressed(hwnd, *data, false);
        if (clicked) click_button(hwnd);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !data->space_down) {
            data->space_down = true;
            set_pressed(hwnd, *data, true);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && data->space_down) {
            data->space_down = false;
            set_pressed(hwnd, *data, false);
            click_button(hwnd);
        }
        return 0;
    case BM_GETCHECK: return data->check;
    case BM_SETCHECK:
        if (data->check != wParam) {
            data->check = wParam;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case BM_GETSTATE:
        return data->check | (data->pressed ? STATE_PUSHED : 0) | (data->focused ? STATE_FOCUS : 0);
    case BM_SETSTATE: set_pressed(hwnd, *data, wParam != 0); return 0;
    case BM_SETSTYLE:
        w->style = (w->style & 0xFFFF0000u) | LOWORD(wParam);
        if (LOWORD(static_cast<DWORD>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (is_push(style)) {
            paint_push_button(hwnd, hdc, *data, style);
        } else {
            paint_label_button(hwnd, hdc, *data);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::user
