// The "STATIC" class: text (left, centred, right, word-wrapped, & mnemonics underlined),
// icons named by their text, and the black, grey and white rectangles and frames.
#include "platform/user/controls.h"

namespace platform::user {

namespace {

// Handles the messages of a static control and paints it. Each message looks up the control's
// ControlData and Window afresh, and the type bits of the style then choose between icon,
// rectangle, frame and text. ControlData holds the icon and font between messages: the setters
// store a handle and at most invalidate, and the drawing itself waits for WM_PAINT.
constexpr int ICON_SIZE = 32;

// The window's text is the resource name, so the text must be stored before this is called.
void load_named_icon(HWND hwnd, ControlData& data) {
    Window* w = find_window(hwnd);
    if (!w) return;
    data.icon = LoadIcon(w->instance, w->text.c_str());
    // An icon static takes the icon's size, whatever its template said.
    SetWindowPos(hwnd, nullptr, 0, 0, ICON_SIZE, ICON_SIZE, SWP_NOMOVE | SWP_NOZORDER);
}

void paint_text(HWND hwnd, HDC hdc, const ControlData& data, DWORD style) {
    RECT r;
    GetClientRect(hwnd, &r);
    // Asked for before the text is drawn, because the parent may set the text colour in hdc while
    // answering. The grey of a disabled control has to come later, or it would be overwritten.
    HBRUSH background = control_color(hwnd, hdc, CTLCOLOR_STATIC);
    FillRect(hdc, &r, background);
    char text[1024];
    GetWindowText(hwnd, text, sizeof text);
    HFONT previous = data.font ? SelectObject(hdc, data.font) : HFONT();
    const DWORD type = style & SS_TYPEMASK;
    // Any other type that reaches this function is drawn left-aligned and is not wrapped at the
    // control's width.
    const bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
    const UINT align = type == SS_CENTER ? TA_CENTER : type == SS_RIGHT ? TA_RIGHT : TA_LEFT;
    // The text keeps the colours and background mode the parent set in WM_CTLCOLOR.
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GRAY_TEXT);
    draw_text_lines(hdc, layout_text(hdc, text, r.right, wrap, !(style & SS_NOPREFIX)), 0, 0, r.right, align);
    if (previous) SelectObject(hdc, previous);
}

void paint_static(HWND hwnd, HDC hdc, const ControlData& data, DWORD style) {
    RECT r;
    GetClientRect(hwnd, &r);
    // The types are values, not separate flags, so the masked style is compared as a whole.
    switch (style & SS_TYPEMASK) {
    case SS_ICON:
        FillRect(hdc, &r, control_color(hwnd, hdc, CTLCOLOR_STATIC));
        if (data.icon) DrawIcon(hdc, 0, 0, data.icon);
        break;
    case SS_BLACKRECT: fill_solid(hdc, r, WINDOW_FRAME); break;
    case SS_GRAYRECT: fill_solid(hdc, r, DESKTOP_COLOR); break;
    case SS_WHITERECT: fill_solid(hdc, r, WINDOW_COLOR); break;
    case SS_BLACKFRAME: frame_solid(hdc, r, WINDOW_FRAME); break;
    case SS_GRAYFRAME: frame_solid(hdc, r, DESKTOP_COLOR); break;
    case SS_WHITEFRAME: frame_solid(hdc, r, WINDOW_COLOR); break;
    default: paint_text(hwnd, hdc, data, style); break;
    }
}

}  // namespace

LRESULT static_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<ControlData> data = class_data<ControlData>(hwnd);
    Window* w = find_window(hwnd);
    if (!data || !w) return 0;
    const DWORD style = w->style;
    const bool icon = (style & SS_TYPEMASK) == SS_ICON;
    switch (message) {
    case WM_CREATE:
        if (icon) load_named_icon(hwnd, *data);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST: return HTTRANSPARENT;  // clicks reach what lies under a static
    case WM_SETFONT:
        data->font = HFONT(wParam);
        // The low word of lParam is the redraw flag; a dialog creating its controls passes FALSE.
        if (LOWORD(static_cast<DWORD>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return data->font.value;
    case WM_SETTEXT: {
        // The default processing stores the new text first; load_named_icon then reads it back as
        // the icon's name.
        const LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        if (icon) load_named_icon(hwnd, *data);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case STM_SETICON: {
        // The old handle goes back to the sender and is not destroyed here. Unlike an icon loaded
        // by name, the new one leaves the control's size alone.
        const HICON previous = data->icon;
        data->icon = HICON(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous.value;
    }
    case STM_GETICON: return data->icon.value;
    // paint_text picks its colour by the enabled state, so a change needs a repaint.
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;  // the paint fills what it shows; frames show the parent inside
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        paint_static(hwnd, hdc, *data, style);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::user
