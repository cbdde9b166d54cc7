// The "COMBOBOX" class as a drop-down list: a field showing the selected string and an
// arrow button; a click, F4 or Alt+Down drops the list down in a window of its own below
// (or above, where the screen ends), where a click chooses. Arrows and first letters change
// the selection in place. CBN_ notifications go to the parent.
//
// FIXME: CBS_SIMPLE and CBS_DROPDOWN (an edit field above the list) are drawn and steered
// as drop-down lists; owner-drawn combo boxes draw their strings.
#include <algorithm>
#include <cstring>

#include "platform/user/controls.h"
#include "platform/user/list_box.h"

namespace platform::user {

namespace {

constexpr int ARROW_BUTTON = 17;  // the width of the arrow button, as a scroll bar's
constexpr int FIELD_PADDING = 3;  // pixels above and below the field's text, border included

struct ComboData : ClassData {
    std::shared_ptr<ListData> list = std::make_shared<ListData>();
    HWND dropped;                 // the dropped list's window while it is down
    int drop_height = 0;          // the height the template gave: the field and the list
    int selection_at_drop = -1;
    bool focused = false;
};


// The window the list's rows are measured in: the dropped list, else the field.
HWND list_window(HWND combo, const ComboData& c) { return c.dropped ? c.dropped : combo; }

void change_selection(HWND combo, ComboData& c, int index) {
    if (index < 0) return;
    const bool changed = select_item(list_window(combo, c), *c.list, index);
    InvalidateRect(combo, nullptr, FALSE);
    if (changed) notify_parent(combo, CBN_SELCHANGE);
}

int field_height(const ComboData& c) { return c.list->item_height + 2 * FIELD_PADDING; }

void fit_field(HWND combo, const ComboData& c) {
    RECT r;
    GetClientRect(combo, &r);
    if (r.bottom != field_height(c)) SetWindowPos(combo, nullptr, 0, 0, r.right, field_height(c), SWP_NOMOVE | SWP_NOZORDER);
}

void drop_down(HWND combo, ComboData& c) {
    if (c.dropped || !IsWindowEnabled(combo)) return;
    notify_parent(combo, CBN_DROPDOWN);
    RECT r;
    GetWindowRect(combo, &r);
    const int ih = std::max(1, c.list->item_height);
    const int items = std::max<int>(1, static_cast<int>(c.list->items.size()));
    const int room = std::max(ih + 2, c.drop_height - field_height(c));
    const int rows = std::max(1, (std::min(room, items * ih + 2) - 2) / ih);
    const int height = rows * ih + 2;  // whole items inside the border
    const int screen_bottom = GetSystemMetrics(SM_CYSCREEN);
    const int top = r.bottom + height > screen_bottom && r.top - height >= 0 ? r.top - height : r.bottom;
    c.selection_at_drop = c.list->selected;
    std::shared_ptr<ClassData> attach = c.list;
    Window* w = find_window(combo);
    c.dropped = CreateWindow("#ComboList", "", WS_POPUP, r.left, top, r.right - r.left, height, combo, nullptr,
                             w ? w->instance : HINSTANCE(), &attach);
    if (!c.dropped) return;
    c.list->combo = combo;
    c.list->top = 0;
    create_scroll_bar(c.dropped, *c.list);
    select_item(c.dropped, *c.list, c.list->selected);
    ShowWindow(c.dropped, SW_SHOWNA);
    SetCapture(c.dropped);
    InvalidateRect(combo, nullptr, FALSE);
}

void close_up(HWND combo, ComboData& c, bool accept) {
    if (!c.dropped) return;
    const HWND popup = c.dropped;
    c.dropped = nullptr;
    c.list->scroll_bar = nullptr;  // it goes with the dropped list's window
    if (GetCapture() == popup) ReleaseCapture();
    DestroyWindow(popup);
    // Without a window manager nobody gives the focus back when a popup goes.
    Window* root = root_of(find_window(combo));
    if (root && !host_manages_windows() && state().active == root->handle) state().host->focus_window(root->host_window);
    notify_parent(combo, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!accept && c.list->selected != c.selection_at_drop && c.selection_at_drop >= 0) {
        change_selection(combo, c, c.selection_at_drop);
    }
    notify_parent(combo, CBN_CLOSEUP);
    InvalidateRect(combo, nullptr, FALSE);
}

//   field: black outline, the window colour inside, the selection's text; with the focus
//          the text stands in the highlight colours inside a dotted rectangle
//   arrow: a raised grey button at the right with a black triangle over a bar
void paint_combo(HWND combo, HDC hdc, const ComboData& c) {
    RECT r;
    GetClientRect(combo, &r);
    HBRUSH background = control_color(combo, hdc, CTLCOLOR_LISTBOX);
    const COLORREF text_color = GetTextColor(hdc);
    const RECT field{r.left, r.top, r.right - ARROW_BUTTON + 1, r.bottom};
    FillRect(hdc, &field, background);
    frame_solid(hdc, field, WINDOW_FRAME);
    const ListData& list = *c.list;
    HFONT previous = list.font ? SelectObject(hdc, list.font) : HFONT();
    const RECT inner{field.left + 2, field.top + 2, field.right - 2, field.bottom - 2};
    const bool show_focus = c.focused && !c.dropped;
    if (show_focus) fill_solid(hdc, inner, HIGHLIGHT);
    if (list.selected >= 0 && list.selected < static_cast<int>(list.items.size())) {
        const std::string& text = list.items[static_cast<size_t>(list.selected)].text;
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, !IsWindowEnabled(combo) ? GRAY_TEXT : show_focus ? HIGHLIGHT_TEXT : text_color);
        TextOut(hdc, inner.left + 1, (r.top + r.bottom - list.item_height) / 2, text.c_str(), static_cast<int>(text.size()));
    }
    if (show_focus) focus_frame(hdc, inner);
    if (previous) SelectObject(hdc, previous);

    const RECT button{r.right - ARROW_BUTTON, r.top, r.right, r.bottom};
    frame_solid(hdc, button, WINDOW_FRAME);
    const RECT face{button.left + 1, button.top + 1, button.right - 1, button.bottom - 1};
    fill_solid(hdc, face, BUTTON_FACE);
    fill_solid(hdc, {face.left, face.top, face.right - 1, face.top + 1}, BUTTON_HIGHLIGHT);
    fill_solid(hdc, {face.left, face.top, face.left + 1, face.bottom - 1}, BUTTON_HIGHLIGHT);
    fill_solid(hdc, {face.left + 1, face.bottom - 2, face.right, face.bottom}, BUTTON_SHADOW);
    fill_solid(hdc, {face.right - 2, face.top + 1, face.right, face.bottom}, BUTTON_SHADOW);
    const int cx = (face.left + face.right - 1) / 2;
    const int cy = (face.top + face.bottom) / 2 - 3;
    const COLORREF glyph = IsWindowEnabled(combo) ? BUTTON_TEXT : GRAY_TEXT;
    for (int row = 0; row < 4; ++row) fill_solid(hdc, {cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1}, glyph);
    fill_solid(hdc, {cx - 3, cy + 6, cx + 4, cy + 7}, glyph);
}

// The combo messages that are list messages on the combo's list.
UINT list_message_for(UINT message) {
    switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
    default: return 0;
    }
}

POINT point_of(LPARAM lParam) {
    return {SignedLowWord(lParam), SignedHighWord(lParam)};
}

// Hands a mouse message of the dropped list to its scroll bar: the press that starts the
// bar's work, and what comes while the bar holds the capture (also messages that were
// queued for the list before the bar took it). Returns whether it did.
bool forward_to_bar(HWND list_window, const ListData& list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!list.scroll_bar) return false;
    const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    if (!press && GetCapture() != list.scroll_bar) return false;
    POINT p = point_of(lParam);
    ClientToScreen(list_window, &p);
    ScreenToClient(list.scroll_bar, &p);
    SendMessage(list.scroll_bar, message, wParam, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    return true;
}

}  // namespace

LRESULT combo_box_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        Window* w = find_window(hwnd);
        if (!w) return FALSE;
        auto c = std::make_shared<ComboData>();
        c->list->style = LBS_NOTIFY | ((w->style & CBS_SORT) ? LBS_SORT : 0);
        c->list->border = true;
        c->list->combo = hwnd;
        w->style &= ~(WS_BORDER | WS_VSCROLL | WS_HSCROLL);
        w->class_data = c;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    const std::shared_ptr<ComboData> c = class_data<ComboData>(hwnd);
    if (!c) return DefWindowProc(hwnd, message, wParam, lParam);
    if (const UINT as_list = list_message_for(message)) {
        bool handled = false;
        const LRESULT answer = list_message(list_window(hwnd, *c), *c->list, as_list, wParam, lParam, &handled);
        InvalidateRect(hwnd, nullptr, FALSE);
        return answer;
    }
    switch (message) {
    case WM_CREATE: {
        RECT r;
        GetClientRect(hwnd, &r);
        c->drop_height = r.bottom;
        fit_field(hwnd, *c);
        return 0;
    }
    case WM_SETFONT: {
        c->list->font = HFONT(wParam);
        HDC hdc = CreateCompatibleDC(nullptr);
        HFONT previous = c->list->font ? SelectObject(hdc, c->list->font) : HFONT();
        TEXTMETRIC tm;
        GetTextMetrics(hdc, &tm);
        if (previous) SelectObject(hdc, previous);
        DeleteDC(hdc);
        c->list->item_height = std::max(1, static_cast<int>(tm.tmHeight));
        fit_field(hwnd, *c);
        if (LOWORD(static_cast<DWORD>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETFONT: return c->list->font.value;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        // The field shows the selected string: that is the combo's text.
        const ListData& list = *c->list;
        const std::string text = list.selected >= 0 ? list.items[static_cast<size_t>(list.selected)].text : "";
        if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
        char* buffer = PointerFromLParam<char>(lParam);
        if (!buffer || wParam == 0) return 0;
        const size_t n = std::min<size_t>(text.size(), wParam - 1u);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case CB_SHOWDROPDOWN:
        if (wParam) {
            drop_down(hwnd, *c);
        } else {
            close_up(hwnd, *c, true);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT* rect = PointerFromLParam<RECT>(lParam);
        if (!rect) return CB_ERR;
        GetWindowRect(hwnd, rect);
        rect->bottom = rect->top + c->drop_height;
        return CB_OKAY;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        // While the list is down, Enter and Esc close it rather than the dialog.
        if (c->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
        c->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        notify_parent(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        c->focused = false;
        close_up(hwnd, *c, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        notify_parent(hwnd, CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        if (c->dropped) {
            close_up(hwnd, *c, true);
        } else {
            drop_down(hwnd, *c);
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_DOWN || wParam == VK_UP) {
            if (c->dropped) {
                close_up(hwnd, *c, true);
            } else {
                drop_down(hwnd, *c);
            }
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYDOWN: {
        if (wParam == VK_F4) {
            if (c->dropped) {
                close_up(hwnd, *c, true);
            } else {
                drop_down(hwnd, *c);
            }
            return 0;
        }
        if (c->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            close_up(hwnd, *c, wParam == VK_RETURN);
            return 0;
        }
        change_selection(hwnd, *c, index_for_key(list_window(hwnd, *c), *c->list, wParam));
        return 0;
    }
    case WM_CHAR: change_selection(hwnd, *c, index_for_letter(*c->list, wParam & 0xFF)); return 0;
    case WM_ENABLE:
        if (!wParam) close_up(hwnd, *c, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_DESTROY:
        if (c->dropped) {
            const HWND popup = c->dropped;
            c->dropped = nullptr;
            c->list->scroll_bar = nullptr;
            DestroyWindow(popup);
        }
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) paint_combo(hwnd, hdc, *c);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// The dropped list: a press on an item selects it, the release over an item chooses it
// and closes the list; a press outside closes it with the selection it had.
LRESULT dropped_list_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const CREATESTRUCT* cs = PointerFromLParam<const CREATESTRUCT>(lParam);
        Window* w = find_window(hwnd);
        if (cs && cs->lpCreateParams && w) w->class_data = *static_cast<std::shared_ptr<ClassData>*>(cs->lpCreateParams);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    const std::shared_ptr<ListData> list = class_data<ListData>(hwnd);
    const HWND combo = list ? list->combo : HWND();
    const std::shared_ptr<ComboData> c = class_data<ComboData>(combo);
    if (!list || !c || c->dropped != hwnd) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        RECT r;
        GetClientRect(hwnd, &r);
        const POINT p = point_of(lParam);
        if (!PtInRect(&r, p)) {
            close_up(combo, *c, false);
            return 0;
        }
        // The list holds the capture: a press on its scroll bar is handed on, and the bar
        // gives the capture back when it ends (SB_ENDSCROLL).
        if (list->scroll_bar && IsWindowVisible(list->scroll_bar)) {
            RECT bar;
            GetWindowRect(list->scroll_bar, &bar);
            POINT on_screen = p;
            ClientToScreen(hwnd, &on_screen);
            if (PtInRect(&bar, on_screen)) {
                forward_to_bar(hwnd, *list, message, wParam, lParam);
                return 0;
            }
        }
        change_selection(combo, *c, item_at(hwnd, *list, p));
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (forward_to_bar(hwnd, *list, message, wParam, lParam)) return 0;
        if (!(wParam & MK_LBUTTON)) return 0;
        // Dragging past an edge scrolls one item a move.
        const POINT p = point_of(lParam);
        RECT r;
        GetClientRect(hwnd, &r);
        int target = item_at(hwnd, *list, p);
        if (p.y < 0) target = std::max(0, list->top - 1);
        if (p.y >= r.bottom) target = std::min(static_cast<int>(list->items.size()) - 1, list->top + visible_rows(hwnd, *list));
        change_selection(combo, *c, target);
        return 0;
    }
    case WM_VSCROLL:
        scroll_list(hwnd, *list, wParam, SignedLowWord(lParam));
        if (wParam == SB_ENDSCROLL && c->dropped == hwnd && !GetCapture()) SetCapture(hwnd);
        return 0;
    case WM_CTLCOLOR: return SendMessage(GetParent(combo), WM_CTLCOLOR, wParam, lParam);
    case WM_LBUTTONUP: {
        if (forward_to_bar(hwnd, *list, message, wParam, lParam)) return 0;
        const int at = item_at(hwnd, *list, point_of(lParam));
        if (at < 0) return 0;  // the release of the press that dropped the list, or off the items
        change_selection(combo, *c, at);
        close_up(combo, *c, true);
        return 0;
    }
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) paint_list(hwnd, hdc, *list, combo);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::user
