// Dialogs from templates: creation in dialog units, the dialog class's default processing,
// and the functions that reach a dialog's controls by id.
#include "platform/user/dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/user/controls.h"

using namespace platform;
using namespace platform::user;

namespace {

// Builds dialogs from templates and runs their messages. The creating functions find the resource
// and call create_dialog, which chooses the font first because every size depends on it, then
// makes the window, its controls and finally sends WM_INITDIALOG to the procedure. DefDlgProc
// attaches the DialogData record during WM_NCCREATE; later messages go to the dialog procedure
// first and to default_processing if it answers FALSE. That record carries the font, base units,
// default button and result between calls. The functions that take a control id find the control
// through GetDlgItem, which searches dialog_controls.
bool is_system_face(const std::string& name) { return name.empty() || strcasecmp(name.c_str(), "System") == 0; }

// The dialog's font and its base units: 8 x 16 pixels for the system font (2 pixels a
// unit each way); another face's average letter width and cell height.
void choose_font(const DialogResource& resource, DialogData& data) {
    // Returning here leaves the record's font and base units as they were constructed.
    if (!(resource.style & DS_SETFONT) || is_system_face(resource.font_name)) return;
    LOGFONT lf;
    // Multiplying first keeps the fraction until the end: 8 points give 768 / 72 = 10, so lfHeight
    // is -10. A negative height asks for the character height rather than the cell height.
    lf.lfHeight = static_cast<int16_t>(-(resource.font_size * 96 / 72));  // points at 96 pixels an inch
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, resource.font_name.c_str(), LF_FACESIZE - 1);
    data.font = CreateFontIndirect(&lf);
    if (!data.font) return;
    data.owns_font = true;
    HDC hdc = CreateCompatibleDC(nullptr);
    HFONT previous = SelectObject(hdc, data.font);
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int width = LOWORD(GetTextExtent(hdc, letters, 52));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    // The font outlives this DC, so it is deselected before the DC is deleted.
    SelectObject(hdc, previous);
    DeleteDC(hdc);
    // Adding half of 52 rounds to the nearest pixel: a width of 338 gives 364 / 52 = 7, where
    // plain division gives 6. The minimum of 1 keeps a unit from collapsing to nothing.
    data.base_x = std::max(1, (width + 26) / 52);
    data.base_y = std::max(1, static_cast<int>(tm.tmHeight));
}

bool is_value_message(UINT message) {
    // Messages whose answer is the dialog procedure's return value itself.
    return message == WM_CTLCOLOR || message == WM_QUERYDRAGICON || message == WM_INITDIALOG;
}

// Activation gives the focus back to the control that had it last (the window keeps which,
// however it got it), else to the first tab stop.
void activate(HWND dialog) {
    Window* w = find_window(dialog);
    const HWND kept = w ? w->last_focus : HWND();
    // The remembered control may since have been destroyed, hidden or disabled, so it is checked
    // before it gets the focus again.
    const HWND target = IsChild(dialog, kept) && can_focus(kept) ? kept : GetNextDlgTabItem(dialog, nullptr, FALSE);
    SetFocus(target ? target : dialog);
}

LRESULT default_processing(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, DialogData* data) {
    switch (message) {
    case WM_ERASEBKGND: {
        HDC hdc(wParam);
        // Sent to the dialog itself so that its procedure can supply the brush; if it declines,
        // the WM_CTLCOLOR case below answers.
        LRESULT answer = SendMessage(dialog, WM_CTLCOLOR, wParam, MAKELPARAM(dialog.value, CTLCOLOR_DLG));
        HBRUSH brush(static_cast<uint16_t>(answer));
        if (!brush) brush = HBRUSH(GetStockObject(WHITE_BRUSH));
        RECT r;
        GetClientRect(dialog, &r);
        FillRect(hdc, &r, brush);
        return 1;
    }
    case WM_CTLCOLOR: return default_control_color(HDC(wParam), HIWORD(static_cast<DWORD>(lParam))).value;
    case WM_CLOSE: {
        const HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Closing is turned into a press of Cancel and destroys nothing here. A disabled Cancel
        // button blocks it, while a dialog without one still gets the command, with a control
        // handle of 0.
        if (!cancel || IsWindowEnabled(cancel)) {
            PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel.value, BN_CLICKED));
        }
        return 0;
    }
    case WM_ACTIVATE:
        // A wParam of 0 means the dialog is being deactivated.
        if (data && wParam != 0) activate(dialog);
        return 0;
    case WM_SETFOCUS:
        if (data) activate(dialog);
        return 0;
    case DM_GETDEFID: return data ? MAKELONG(static_cast<WORD>(data->default_id), DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (data) {
            // The old default button loses its thick border, the new one gets it.
            for (int id : {data->default_id, static_cast<int>(wParam)}) {
                const HWND button = GetDlgItem(dialog, id);
                const LRESULT code = button ? SendMessage(button, WM_GETDLGCODE, 0, 0) : 0;
                // Only push buttons report these codes, so a control of another kind with that id
                // keeps its style. When the old and new ids are equal, both passes set the default
                // style.
                if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                    SendMessage(button, BM_SETSTYLE, id == wParam ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
                }
            }
            data->default_id = wParam;
        }
        return TRUE;
    case WM_GETFONT: return data ? data->font.value : 0;
    case WM_NCDESTROY:
        // Clearing the flag matters to create_dialog: if creation fails after this message has
        // run, it will not delete the font a second time.
        if (data && data->owns_font) {
            DeleteObject(data->font);
            data->owns_font = false;
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_SETFONT:
    case WM_INITDIALOG:
        return 0;
    default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// Four horizontal units make one base width and eight vertical units one base height. With the 8 x
// 16 base, 50 units across become 100 pixels; with a base width of 7 they become 350 / 4 = 87, the
// fraction dropped.
int to_pixels_x(int units, const DialogData& data) { return units * data.base_x / 4; }
int to_pixels_y(int units, const DialogData& data) { return units * data.base_y / 8; }

// Stops at the first control that cannot be created and leaves the cleanup to the caller. The
// order of data.controls is the template's order, which dialog_controls preserves.
bool create_controls(HWND dialog, const DialogResource& resource, HINSTANCE instance, DialogData& data) {
    for (const DialogItemResource& item : resource.items) {
        const HWND control =
            CreateWindow(item.class_name.c_str(), item.text.c_str(), item.style | WS_CHILD, to_pixels_x(item.x, data),
                         to_pixels_y(item.y, data), to_pixels_x(item.width, data), to_pixels_y(item.height, data),
                         dialog, HMENU(static_cast<uint16_t>(item.id)), instance, nullptr);
        if (!control) return false;
        data.controls.push_back(control);
        // If several buttons have the default style, the last one in the template sets default_id.
        if (strcasecmp(item.class_name.c_str(), "BUTTON") == 0 && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            data.default_id = item.id;
        }
        // No redraw is asked for, since the dialog was created without WS_VISIBLE.
        SendMessage(control, WM_SETFONT, data.font.value, FALSE);
    }
    return true;
}

}  // namespace

namespace platform::user {

bool can_focus(HWND control) { return IsWindowVisible(control) && IsWindowEnabled(control); }

std::vector<HWND> dialog_controls(HWND dialog) {
    std::vector<HWND> out;
    if (auto data = class_data<DialogData>(dialog)) {
        for (HWND c : data->controls) {
            // Destroyed controls stay in the record's list, so they are filtered out here.
            if (find_window(c)) out.push_back(c);
        }
    }
    // Children the procedure made itself follow the template's.
    std::vector<std::pair<uint16_t, HWND>> extra;
    for (auto& [handle, window] : state().windows) {
        // Only direct children count; a window inside a control is not one of the dialog's
        // controls.
        if (window->destroyed || !(window->style & WS_CHILD) || window->parent != dialog) continue;
        if (std::find(out.begin(), out.end(), window->handle) == out.end()) extra.push_back({handle, window->handle});
    }
    // Sorting by handle gives a repeatable order whatever order the window table is walked in:
    // extras 40 and 12 follow the template's controls as 12, 40.
    std::sort(extra.begin(), extra.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& e : extra) out.push_back(e.second);
    return out;
}

void focus_control(HWND, HWND control) {
    if (!control) return;
    SetFocus(control);
    // An edit that takes the focus from the keyboard selects all of its text.
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
        // The low word is the start of the selection and the high word its end.
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    }
}

HWND create_dialog(const DialogResource& resource, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM init_param,
                   bool modal) {
    ensure_control_classes();
    auto data = std::make_shared<DialogData>();
    data->proc = proc;
    data->modal = modal;
    // Must come before the first to_pixels call, as it may replace the base units.
    choose_font(resource, *data);

    // The window starts hidden so that its controls and WM_INITDIALOG are done before it appears.
    // A modeless dialog is shown at the end if the template asked for it; this function does not
    // show a modal one.
    DWORD style = resource.style & ~WS_VISIBLE;
    if (modal) style &= ~WS_CHILD;
    const Rect insets = frame_insets(style);
    int x = to_pixels_x(resource.x, *data);
    int y = to_pixels_y(resource.y, *data);
    // A template's position is relative to the owner's client area. A child is already placed
    // relative to its parent, and DS_ABSALIGN means screen coordinates, so neither is shifted.
    if (owner && !(style & WS_CHILD) && !(style & DS_ABSALIGN)) {
        POINT origin{0, 0};
        ClientToScreen(owner, &origin);
        x += origin.x;
        y += origin.y;
    }
    // The template gives the size of the client area, so the frame is added around it: 200 units
    // at a base width of 8 make 400 pixels plus the left and right insets.
    const int width = to_pixels_x(resource.width, *data) + insets.left + insets.right;
    const int height = to_pixels_y(resource.height, *data) + insets.top + insets.bottom;
    // DefDlgProc casts the creation pointer back to shared_ptr<ClassData>*, so the address passed
    // must be of exactly that type, not of the DialogData pointer. A local is enough because
    // WM_NCCREATE copies it while CreateWindow is still running.
    std::shared_ptr<ClassData> attach = data;
    const HWND dialog = CreateWindow(DIALOG_CLASS, resource.caption.c_str(), style, x, y, width, height, owner,
                                     nullptr, instance, &attach);
    if (!dialog) {
        if (data->owns_font) DeleteObject(data->font);
        return nullptr;
    }
    // The procedure learns the font before any control exists, and its answer is ignored.
    if ((resource.style & DS_SETFONT) && proc) proc(dialog, WM_SETFONT, data->font.value, FALSE);
    if (!create_controls(dialog, resource, instance, *data)) {
        // The font is released through WM_NCDESTROY, so it is not deleted here.
        DestroyWindow(dialog);
        return nullptr;
    }
    const HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // The procedure returns FALSE when it has set the focus itself.
    const BOOL give_focus = proc ? proc(dialog, WM_INITDIALOG, first.value, init_param) : TRUE;
    if (!IsWindow(dialog)) return nullptr;
    // Looked up again, because the procedure may have hidden, disabled or added controls since the
    // first lookup.
    if (give_focus) focus_control(dialog, GetNextDlgTabItem(dialog, nullptr, FALSE));
    if (!modal && (resource.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
    // Setting the focus and showing the window run the program's own handlers, which may have
    // destroyed the dialog.
    return IsWindow(dialog) ? dialog : HWND();
}

}  // namespace platform::user

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The dialog's record comes in with the creation data.
        const CREATESTRUCT* cs = PointerFromLParam<const CREATESTRUCT>(lParam);
        Window* w = find_window(dialog);
        if (cs && cs->lpCreateParams && w) w->class_data = *static_cast<std::shared_ptr<ClassData>*>(cs->lpCreateParams);
        return TRUE;
    }
    // This reference keeps the record alive for the whole call, even if the procedure destroys the
    // dialog.
    const std::shared_ptr<DialogData> data = class_data<DialogData>(dialog);
    // WM_NCDESTROY bypasses the procedure, so a TRUE answer cannot stop the font from being
    // released.
    if (data && data->proc && message != WM_NCDESTROY) {
        const BOOL answer = data->proc(dialog, message, wParam, lParam);
        if (answer) {
            // For other messages TRUE only means handled, and the sender gets 0.
            if (is_value_message(message) || message == WM_ERASEBKGND) return answer;
            return 0;
        }
    }
    return default_processing(dialog, message, wParam, lParam, data.get());
}

void EndDialog(HWND dialog, int result) {
    // Only recorded: the modal loop ends once the procedure that called this has returned.
    if (auto data = class_data<DialogData>(dialog)) {
        data->ended = true;
        data->result = result;
    }
}

// No data-segment thunk is needed here, so the procedure is returned as it is and there is nothing
// to free.
FARPROC MakeProcInstance(FARPROC proc, HINSTANCE) { return proc; }
void FreeProcInstance(FARPROC) {}

int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init_param) {
    const DialogResource* resource = find_dialog_resource(name);
    if (!resource) return -1;
    const HWND dialog = create_dialog(*resource, instance, owner, proc, init_param, true);
    if (!dialog) return -1;
    return run_modal_dialog(dialog, owner);
}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, name, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init_param) {
    const DialogResource* resource = find_dialog_resource(name);
    if (!resource) return nullptr;
    return create_dialog(*resource, instance, owner, proc, init_param, false);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, name, owner, proc, 0);
}

// Climbs the parents until it meets the given one. It stops at the first window without WS_CHILD,
// so an owned popup does not count, and a window is not its own child.
BOOL IsChild(HWND parent, HWND window) {
    if (!parent) return FALSE;
    for (Window* w = find_window(window); w && (w->style & WS_CHILD); w = find_window(w->parent)) {
        if (w->parent == parent) return TRUE;
    }
    return FALSE;
}

// With duplicate ids the first match wins, template controls before those the program added.
HWND GetDlgItem(HWND dialog, int id) {
    for (HWND control : dialog_controls(dialog)) {
        if (GetDlgCtrlID(control) == id) return control;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    Window* w = find_window(control);
    return w && (w->style & WS_CHILD) ? w->id : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) { SetWindowText(GetDlgItem(dialog, id), text); }

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int max_count) {
    const HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // A missing control still leaves the caller with a terminated, empty string.
        if (buffer && max_count > 0) buffer[0] = '\0';
        return 0;
    }
    return GetWindowText(control, buffer, max_count);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    const HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    char text[8];
    if (is_signed) {
        // The value is read as 16 bits, so 65535 is written as -1. The longest result, -32768,
        // takes seven bytes with its terminator.
        std::snprintf(text, sizeof text, "%d", static_cast<int16_t>(value));
    } else {
        std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
    }
    SetDlgItemText(dialog, id, text);
}

// Zero is returned both for failure and for a real 0; only translated tells them apart. Spaces
// around the number are accepted, other trailing characters are not.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    if (translated) *translated = FALSE;
    char text[32];
    if (GetDlgItemText(dialog, id, text, sizeof text) <= 0 && !GetDlgItem(dialog, id)) return 0;
    const char* p = text;
    while (*p == ' ') ++p;
    bool negative = false;
    if (is_signed && *p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        // Checked at every digit, so value never exceeds 655359 and a long string of digits cannot
        // overflow it.
        if (value > 65535) return 0;
    }
    while (*p == ' ') ++p;
    if (*p != '\0') return 0;
    if (negative) value = -value;
    // Signed input takes -32768 but refuses 32768, while unsigned input takes 40000. A minus sign
    // in unsigned input has already failed the digit test.
    if (is_signed ? (value < -32768 || value > 32767) : value > 65535) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

void CheckDlgButton(HWND dialog, int id, UINT check) { SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0); }

UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id) {
        // The others are cleared before the chosen button is set, so two are not checked at once
        // on the way.
        if (id != check) SendDlgItemMessage(dialog, id, BM_SETCHECK, 0, 0);
    }
    SendDlgItemMessage(dialog, check, BM_SETCHECK, 1, 0);
}

// These are the units of the system font, width in the low word and height in the high word. A
// dialog with its own font needs MapDialogRect instead.
DWORD GetDialogBaseUnits() { return MAKELONG(8, 16); }

// Converts with the dialog's own base units, so {0, 0, 4, 8} becomes one base width by one base
// height. Without a dialog record the rectangle stays unchanged.
void MapDialogRect(HWND dialog, RECT* rect) {
    auto data = class_data<DialogData>(dialog);
    if (!rect || !data) return;
    rect->left = to_pixels_x(rect->left, *data);
    rect->right = to_pixels_x(rect->right, *data);
    rect->top = to_pixels_y(rect->top, *data);
    rect->bottom = to_pixels_y(rect->bottom, *data);
}
