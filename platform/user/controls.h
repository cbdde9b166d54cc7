// The built-in control classes ("BUTTON", "STATIC", "SCROLLBAR") and what they and the dialog manager
// share: the control's own record, text layout with & mnemonics, and the colours a control
// asks of its parent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user/state.h"
#include "platform/win16.h"

namespace platform::user {

// Registers the dialog class and the control classes in this runtime, once.
void ensure_control_classes();

// What a control keeps: its font, pressed and focus looks, check state, icon.
struct ControlData : ClassData {
    HFONT font;
    bool pressed = false;    // drawn pushed in: mouse held over it, or Space held
    bool tracking = false;   // the mouse went down on it and has not come up
    bool space_down = false;
    bool focused = false;
    WORD check = 0;
    HICON icon;
};

// WM_COMMAND to a dialog or a control's parent: the id, and the control's handle with the
// notification code packed into lParam. Nothing is sent to a null window.
void send_command(HWND to, int id, HWND control, WORD code);
// A control tells its parent of a notification.
void notify_parent(HWND control, WORD code);

// Does what a click on a button does: the check of an automatic button changes first, then
// the parent hears BN_CLICKED. Mouse, Space and mnemonics all come here.
void click_button(HWND button);

// The character a text's & marks (upper case), 0 when none; "&&" is a plain ampersand.
char mnemonic_of(const std::string& text);

// One laid-out line: the text without the & marks and where its mnemonic is (-1: none).
struct TextLine {
    std::string text;
    int mnemonic = -1;
};
// Splits at line breaks (LF, CR LF) and, with wrap, at the last blank that keeps a line
// within width pixels in the DC's font.
std::vector<TextLine> layout_text(HDC hdc, const std::string& text, int width, bool wrap, bool prefix);
// Draws the lines from top with the DC's colours and background mode, each aligned in
// [left, right) by TA_LEFT, TA_CENTER or TA_RIGHT; mnemonics underlined. Returns the height.
int draw_text_lines(HDC hdc, const std::vector<TextLine>& lines, int left, int top, int right, UINT align);
// Width of the widest line and the height of all, in the DC's font.
void measure_lines(HDC hdc, const std::vector<TextLine>& lines, int* width, int* height);

// Sends WM_CTLCOLOR for this control to its parent and returns the brush to paint with:
// the parent's answer, or the window colour (white, black text) when it answers 0.
HBRUSH control_color(HWND control, HDC hdc, WORD type);
// What a parent that does not answer gives: the window colours, or the scroll-bar colour.
HBRUSH default_control_color(HDC hdc, WORD type);

// The system colours the controls paint with.
inline constexpr COLORREF BUTTON_FACE = RGB(192, 192, 192);
inline constexpr COLORREF BUTTON_SHADOW = RGB(128, 128, 128);
inline constexpr COLORREF BUTTON_HIGHLIGHT = RGB(255, 255, 255);
inline constexpr COLORREF BUTTON_TEXT = RGB(0, 0, 0);
inline constexpr COLORREF GRAY_TEXT = RGB(128, 128, 128);
inline constexpr COLORREF WINDOW_COLOR = RGB(255, 255, 255);
inline constexpr COLORREF WINDOW_TEXT = RGB(0, 0, 0);
inline constexpr COLORREF WINDOW_FRAME = RGB(0, 0, 0);
inline constexpr COLORREF DESKTOP_COLOR = RGB(192, 192, 192);

// Small drawing helpers that create and delete their own brushes.
void fill_solid(HDC hdc, const RECT& r, COLORREF color);
void frame_solid(HDC hdc, const RECT& r, COLORREF color, int thickness = 1);

// The raised grey face of a push button, a scroll arrow or a thumb, inside its black
// outline: a white highlight top and left, 2 px of shadow bottom and right; pushed in, 1 px
// of shadow top and left.
void draw_button_face(HDC hdc, const RECT& face, bool pressed);
LRESULT scrollbar_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
std::shared_ptr<ClassData> make_scroll_data();

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT static_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::user
