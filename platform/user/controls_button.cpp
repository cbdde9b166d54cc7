// The "BUTTON" class: push buttons in the raised grey look, check boxes and radio buttons
// with their glyphs, and group boxes; pushed in while held, one WM_COMMAND per click.
#include <algorithm>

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

// A button's text in its font, one line with its & mnemonic, and its size; the font that
// was selected before is kept to be put back.
struct Label {
    std::vector<TextLine> lines;
    int width = 0;
    int height = 0;
    HFONT previous;
};

Label select_label(HWND hwnd, HDC hdc, const ControlData& data) {
    Label label;
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    if (data.font) label.previous = SelectObject(hdc, data.font);
    label.lines = layout_text(hdc, text, 0, false, true);
    measure_lines(hdc, label.lines, &label.width, &label.height);
    return label;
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
    draw_button_face(hdc, {r.left + outline, r.top + outline, r.right - outline, r.bottom - outline}, data.pressed);

    const Label label = select_label(hwnd, hdc, data);
    const std::vector<TextLine>& lines = label.lines;
    const int width = label.width, height = label.height;
    const int shift = data.pressed ? 1 : 0;
    const int left = (r.left + r.right - width) / 2 + shift;
    const int top = (r.top + r.bottom - height) / 2 + shift;
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, IsWindowEnabled(hwnd) ? BUTTON_TEXT : GRAY_TEXT);
    draw_text_lines(hdc, lines, left, top, left + width, TA_LEFT);
    if (data.focused && width > 0) dotted_frame(hdc, {left - 2, top, left + width + 2, top + height}, BUTTON_TEXT);
    if (label.previous) SelectObject(hdc, label.previous);
}

// Check box and radio glyphs, 13 x 13 and 12 x 12 pixels: '#' the outline, '+' the pixels
// a pushed glyph adds to it, '*' the check, '.' the window-coloured inside, ' ' the
// background behind the control.
constexpr const char* CHECK_BOX[] = {
    "#############", "#+++++++++++#", "#+*.......*+#", "#+.*.....*.+#", "#+..*...*..+#",
    "#+...*.*...+#", "#+....*....+#", "#+...*.*...+#", "#+..*...*..+#", "#+.*.....*.+#",
    "#+*.......*+#", "#+++++++++++#", "#############",
};
constexpr const char* RADIO_BUTTON[] = {
    "    ####    ", "  ##++++##  ", " #++....++# ", " #+..**..+# ", "#+..****..+#", "#+.******.+#",
    "#+.******.+#", "#+..****..+#", " #+..**..+# ", " #++....++# ", "  ##++++##  ", "    ####    ",
};
constexpr int GLYPH_TEXT_GAP = 4;  // pixels between the glyph and the text

// The check sits in the box's 11 x 11 inside, corner to corner, where the pushed outline
// does not cover it.
void draw_glyph(HDC hdc, int left, int top, bool radio, bool checked, bool pushed) {
    const char* const* rows = radio ? RADIO_BUTTON : CHECK_BOX;
    const int size = radio ? 12 : 13;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const char c = rows[y][x];
            COLORREF color = WINDOW_COLOR;
            if (c == ' ') continue;
            if (c == '#' || (c == '+' && pushed)) color = WINDOW_FRAME;
            if (c == '*' && checked) color = WINDOW_FRAME;
            // The check box's X runs under the pushed outline only where that outline is.
            if (!radio && c == '+' && !pushed && checked && (x == y || x == size - 1 - y)) color = WINDOW_FRAME;
            SetPixel(hdc, left + x, top + y, color);
        }
    }
}

// Check boxes and radio buttons: the parent's brush behind glyph and text, the text in the
// DC's colours and background mode as the parent left them; focus dotted around the text.
void paint_check_button(HWND hwnd, HDC hdc, const ControlData& data, DWORD style) {
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(hdc, &r, control_color(hwnd, hdc, CTLCOLOR_BTN));
    const DWORD type = style & BS_TYPEMASK;
    const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    const int size = radio ? 12 : 13;
    const bool left_text = (style & BS_LEFTTEXT) != 0;
    const int glyph_left = left_text ? r.right - size : 0;
    draw_glyph(hdc, glyph_left, (r.bottom - size) / 2, radio, data.check != 0, data.pressed);

    const Label label = select_label(hwnd, hdc, data);
    const std::vector<TextLine>& lines = label.lines;
    const int width = label.width, height = label.height;
    const int left = left_text ? std::max(0, glyph_left - GLYPH_TEXT_GAP - width) : size + GLYPH_TEXT_GAP;
    const int top = (r.bottom - height) / 2;
    if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GRAY_TEXT);
    draw_text_lines(hdc, lines, left, top, left + width, TA_LEFT);
    if (data.focused && width > 0) dotted_frame(hdc, {left - 1, top, left + width + 1, top + height}, BUTTON_TEXT);
    if (label.previous) SelectObject(hdc, label.previous);
}

// A group box: a black frame whose top runs through the middle of the text; only the text's
// place is filled with the parent's brush, so the controls inside are never painted over.
void paint_group_box(HWND hwnd, HDC hdc, const ControlData& data) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH background = control_color(hwnd, hdc, CTLCOLOR_BTN);
    const Label label = select_label(hwnd, hdc, data);
    const std::vector<TextLine>& lines = label.lines;
    const int width = label.width, height = label.height;
    const int middle = height / 2;
    frame_solid(hdc, {r.left, r.top + middle, r.right, r.bottom}, WINDOW_FRAME);
    if (width > 0) {
        constexpr int TEXT_LEFT = 8;
        const RECT behind{TEXT_LEFT - 2, 0, std::min<int>(r.right - 1, TEXT_LEFT + width + 2), height};
        FillRect(hdc, &behind, background);
        if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GRAY_TEXT);
        draw_text_lines(hdc, lines, TEXT_LEFT, 0, TEXT_LEFT + width, TA_LEFT);
    }
    if (label.previous) SelectObject(hdc, label.previous);
}

// A focused push button of a dialog looks like the default button (the thick outline, and
// Enter sends its id), and the default button lends its look for that time.
void move_default_look(HWND button, bool to_button) {
    const HWND dialog = GetParent(button);
    const DWORD answer = static_cast<DWORD>(SendMessage(dialog, DM_GETDEFID, 0, 0));
    if (HIWORD(answer) != DC_HASDEFID || LOWORD(answer) == GetDlgCtrlID(button)) return;
    SendMessage(button, BM_SETSTYLE, to_button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    const HWND default_button = GetDlgItem(dialog, LOWORD(answer));
    if (default_button && (SendMessage(default_button, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        SendMessage(default_button, BM_SETSTYLE, to_button ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON, TRUE);
    }
}

}  // namespace

void draw_button_face(HDC hdc, const RECT& face, bool pressed) {
    fill_solid(hdc, face, BUTTON_FACE);
    if (pressed) {
        fill_solid(hdc, {face.left, face.top, face.right, face.top + 1}, BUTTON_SHADOW);
        fill_solid(hdc, {face.left, face.top, face.left + 1, face.bottom}, BUTTON_SHADOW);
    } else {
        fill_solid(hdc, {face.left, face.top, face.right - 1, face.top + 1}, BUTTON_HIGHLIGHT);
        fill_solid(hdc, {face.left, face.top, face.left + 1, face.bottom - 1}, BUTTON_HIGHLIGHT);
        fill_solid(hdc, {face.left + 1, face.bottom - 2, face.right, face.bottom}, BUTTON_SHADOW);
        fill_solid(hdc, {face.right - 2, face.top + 1, face.right, face.bottom}, BUTTON_SHADOW);
    }
}

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Held for the whole call: a click may destroy the button under us.
    const std::shared_ptr<ControlData> data = class_data<ControlData>(hwnd);
    Window* w = find_window(hwnd);
    if (!data || !w) return 0;
    const DWORD style = w->style;
    switch (message) {
    case WM_GETDLGCODE: {
        const DWORD type = style & BS_TYPEMASK;
        if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (type == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case WM_NCHITTEST:
        if ((style & BS_TYPEMASK) == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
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
        if ((style & BS_TYPEMASK) == BS_PUSHBUTTON) move_default_look(hwnd, true);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_KILLFOCUS:
        data->focused = false;
        data->space_down = false;
        if (!data->tracking) set_pressed(hwnd, *data, false);
        if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) move_default_look(hwnd, false);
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
            const POINT p{SignedLowWord(lParam),
                          SignedHighWord(lParam)};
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
        } else if ((style & BS_TYPEMASK) == BS_GROUPBOX) {
            paint_group_box(hwnd, hdc, *data);
        } else {
            paint_check_button(hwnd, hdc, *data, style);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::user
