// The "LISTBOX" class: a single-selection list of strings, sorted when asked, in the window
// colours with the selection in the highlight colours; chosen by mouse, arrows, Page keys,
// Home, End and first letters; LBN_SELCHANGE and LBN_DBLCLK to the parent.
#include "platform/user/list_box.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/user/controls.h"

namespace platform::user {

namespace {

constexpr const char* LIST_CLASS = "LISTBOX";
constexpr int TEXT_INDENT = 2;  // pixels between an item's left edge and its text
// An item's index travels in a signed 16-bit WPARAM: a list holds no more items than it can
// name, and refuses the next with LB_ERRSPACE.
constexpr int MAX_ITEMS = 0x7FFF;

// The highest allowed top leaves the last page full: with 10 items and 4 rows it is 6, so 9
// becomes 6 and -1 becomes 0. A list whose items all fit stays at 0.
int clamp_top(HWND hwnd, const ListData& list, int top) {
    const int most = std::max(0, static_cast<int>(list.items.size()) - visible_rows(hwnd, list));
    return std::clamp(top, 0, most);
}

// The area the items are drawn in: inside the border, left of the scroll bar.
RECT items_area(HWND hwnd, const ListData& list) {
    RECT r;
    GetClientRect(hwnd, &r);
    if (list.border) InflateRect(&r, -1, -1);
    if (list.scroll_bar && IsWindowVisible(list.scroll_bar)) {
        RECT bar;
        GetWindowRect(list.scroll_bar, &bar);
        // The bar stands flush with the client's right edge, over the border pixel that
        // InflateRect has already taken off, so that pixel is given back. In a bordered client 100
        // wide with a bar of 17: 99 - 17 + 1 = 83, the bar's left edge.
        r.right = std::max(r.left, r.right - (bar.right - bar.left) + (list.border ? 1 : 0));
    }
    return r;
}

// The scroll bar shows when the items do not all fit, its range the first items that can
// stand at the top.
void update_scroll_bar(HWND hwnd, const ListData& list) {
    if (!list.scroll_bar) return;
    // The row count depends on the height alone, so showing or hiding the bar, which changes only
    // the width, cannot alter this result and make the bar flicker.
    const int most = std::max(0, static_cast<int>(list.items.size()) - visible_rows(hwnd, list));
    const bool show = most > 0;
    if (show) {
        SetScrollRange(list.scroll_bar, SB_CTL, 0, most, FALSE);
        SetScrollPos(list.scroll_bar, SB_CTL, list.top, list.redraw);
    }
    // Only a real change toggles the bar. The items are then redrawn, because their area has
    // become narrower or wider.
    if (show != (IsWindowVisible(list.scroll_bar) != FALSE)) {
        ShowWindow(list.scroll_bar, show ? SW_SHOWNA : SW_HIDE);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// While redraw is off, callers still change the list's state, but neither the bar nor the window
// follows. WM_SETREDRAW comes back through here when it turns redraw on, and that one call catches
// up with everything.
void repaint(HWND hwnd, const ListData& list) {
    if (!list.redraw) return;
    update_scroll_bar(hwnd, list);
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace

// The bar takes the client height of the moment, so the list must have its final height first;
// WM_CREATE calls fit_height before this. Later changes of size are followed in WM_SIZE.
void create_scroll_bar(HWND hwnd, ListData& list) {
    RECT r;
    GetClientRect(hwnd, &r);
    constexpr int BAR_WIDTH = 17;
    Window* w = find_window(hwnd);
    // Hidden until the items outgrow the list; its outline stands on the list's border.
    list.scroll_bar = CreateWindow("SCROLLBAR", "", WS_CHILD | SBS_VERT, r.right - BAR_WIDTH, 0, BAR_WIDTH, r.bottom,
                                   hwnd, nullptr, w ? w->instance : HINSTANCE(), nullptr);
    update_scroll_bar(hwnd, list);
}

namespace {

// The answer may lie outside the list, as with SB_BOTTOM, which gives the item count; scroll_list
// clamps it. A page is one row less than the visible ones, so 8 rows move by 7 and one row stays
// in sight.
int scrolled_top(HWND hwnd, const ListData& list, WPARAM code, int thumb) {
    const int page = std::max(1, visible_rows(hwnd, list) - 1);
    switch (code) {
    case SB_LINEUP: return list.top - 1;
    case SB_LINEDOWN: return list.top + 1;
    case SB_PAGEUP: return list.top - page;
    case SB_PAGEDOWN: return list.top + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return thumb;
    case SB_TOP: return 0;
    case SB_BOTTOM: return static_cast<int>(list.items.size());
    default: return list.top;
    }
}

// Moves the view no further than needed. With top 0 and 5 rows, index 7 gives top 3, which puts it
// in the last row. At least one row is assumed, so a list lower than one item still puts the index
// at the top.
void scroll_into_view(HWND hwnd, ListData& list, int index) {
    if (index < 0) return;
    const int rows = std::max(1, visible_rows(hwnd, list));
    if (index < list.top) list.top = index;
    if (index >= list.top + rows) list.top = index - rows + 1;
    list.top = clamp_top(hwnd, list, list.top);
}

// Letter case is ignored, and an empty prefix matches any text.
bool starts_with(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// The first item after start (going round) that matches; -1 when none.
int find_item(const ListData& list, int start, const char* text, bool exact) {
    const int n = static_cast<int>(list.items.size());
    if (!text || n == 0) return -1;
    // A start outside the list means searching from the first item. Otherwise the start itself is
    // tried last: with 4 items and start 2 the order is 3, 0, 1, 2.
    if (start < -1 || start >= n) start = -1;
    for (int step = 1; step <= n; ++step) {
        const ListItem& item = list.items[static_cast<size_t>((start + step) % n)];
        if (exact ? strcasecmp(item.text.c_str(), text) == 0 : starts_with(item.text, text)) return (start + step) % n;
    }
    return -1;
}

// An owner-drawn list without LBS_HASSTRINGS keeps only a number per item. Inserting, sorting and
// LB_GETTEXT all depend on this answer, so they must agree on it.
bool has_strings(const ListData& list) {
    return !(list.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (list.style & LBS_HASSTRINGS);
}

// A negative index appends, or finds the sorted place under LBS_SORT. An index from 0 to the count
// is used as it is, even in a sorted list. Returns the new item's index or an error, and leaves
// repainting to the caller.
int insert_item(ListData& list, int index, LPARAM lParam) {
    const int n = static_cast<int>(list.items.size());
    if (n >= MAX_ITEMS) return LB_ERRSPACE;
    ListItem item;
    if (has_strings(list)) {
        const char* text = PointerFromLParam<const char>(lParam);
        item.text = text ? text : "";
    } else {
        item.data = static_cast<DWORD>(lParam);
    }
    if (index < 0) {
        index = n;
        if ((list.style & LBS_SORT) && has_strings(list)) {
            // After its equals, so that adding in order keeps the order.
            auto at = std::upper_bound(list.items.begin(), list.items.end(), item, [](const ListItem& a, const ListItem& b) {
                // The binary search relies on the items already being in this order. Adding "b" to
                // "a", "B", "c" gives 2: it equals "B" but for case, and the byte order then puts
                // it after.
                return compare_item_text(a.text, b.text) < 0;
            });
            index = static_cast<int>(at - list.items.begin());
        }
    }
    if (index > n) return LB_ERR;
    list.items.insert(list.items.begin() + index, std::move(item));
    // The selection stays on the same item when one is inserted at or before it; -1 is below any
    // index here and stays -1.
    if (list.selected >= index) ++list.selected;
    // The caret is 0 even in an empty list, so the first item must not push it to 1.
    if (list.caret >= index && n > 0) ++list.caret;
    return index;
}

// Returns the number of items left. Deleting the selected item leaves no selection, and the parent
// is not told with LBN_SELCHANGE.
LRESULT delete_item(HWND hwnd, ListData& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.items.size())) return LB_ERR;
    list.items.erase(list.items.begin() + index);
    if (list.selected == index) {
        list.selected = -1;
    } else if (list.selected > index) {
        --list.selected;
    }
    const int n = static_cast<int>(list.items.size());
    // A caret on the deleted item stays in place and so lands on the next one, unless it was the
    // last: with 3 items, deleting item 2 moves the caret from 2 to 1. An emptied list ends with
    // caret 0.
    if (list.caret > index || list.caret >= n) list.caret = std::max(0, list.caret - 1);
    list.top = clamp_top(hwnd, list, list.top);
    return n;
}

// The focus codes go out whatever the style; the others need LBS_NOTIFY.
void notify(HWND hwnd, const ListData& list, WORD code) {
    const bool always = code == LBN_SETFOCUS || code == LBN_KILLFOCUS;
    if (!always && !(list.style & LBS_NOTIFY)) return;
    notify_parent(hwnd, code);
}

// The way for choices made by mouse and keyboard. Messages such as LB_SETCURSEL call select_item
// directly, so a program's own change brings no LBN_SELCHANGE. A negative index, as from a click
// below the last item, keeps the old selection.
void select_and_notify(HWND hwnd, ListData& list, int index) {
    if (index < 0) return;
    if (select_item(hwnd, list, index)) notify(hwnd, list, LBN_SELCHANGE);
}

// The height of the font's cell, the item height unless LB_SETITEMHEIGHT set one.
void measure_font(ListData& list) {
    // A height set by the program outlasts later font changes.
    if (list.height_set) return;
    HDC hdc = CreateCompatibleDC(nullptr);
    HFONT previous = list.font ? SelectObject(hdc, list.font) : HFONT();
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    if (previous) SelectObject(hdc, previous);
    DeleteDC(hdc);
    // Never below 1, because fit_height divides by it without a check of its own.
    list.item_height = std::max(1, static_cast<int>(tm.tmHeight));
}

// Without LBS_NOINTEGRALHEIGHT the list shrinks to show whole items only.
void fit_height(HWND hwnd, const ListData& list) {
    if (list.style & LBS_NOINTEGRALHEIGHT) return;
    RECT r;
    GetClientRect(hwnd, &r);
    const int frame = list.border ? 2 : 0;
    // The frame is the border's top and bottom pixel. A bordered client 100 high with items of 16
    // has (100 - 2) / 16 = 6 rows and becomes 6 * 16 + 2 = 98. One row is the least, so a very low
    // list grows.
    const int rows = std::max(1, (r.bottom - frame) / list.item_height);
    const int height = rows * list.item_height + frame;
    // The client size is passed as the window size. That relies on the list having no frame, which
    // is why list_box_proc strips the border and scroll styles before this runs.
    if (height != r.bottom) SetWindowPos(hwnd, nullptr, 0, 0, r.right, height, SWP_NOMOVE | SWP_NOZORDER);
}

// A combo box's list speaks for the combo box: type, control ID and window handle are the combo's,
// and WM_DRAWITEM goes to the combo's parent. The structure is a local, so it is valid only until
// SendMessage returns.
void draw_owner_item(HWND hwnd, HDC hdc, const ListData& list, int index, const RECT& rect, bool selected,
                     bool focus) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = list.combo ? ODT_COMBOBOX : ODT_LISTBOX;
    const HWND control = list.combo ? list.combo : hwnd;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = control;
    dis.hDC = hdc;
    dis.rcItem = rect;
    dis.itemData = list.items[static_cast<size_t>(index)].data;
    ScopedFarPointer pointer(&dis);
    SendMessage(GetParent(control), WM_DRAWITEM, dis.CtlID, pointer.token());
}

}  // namespace

// Case is ignored first, and byte order then breaks ties, so "Apple" comes before "apple" and only
// identical strings compare as 0. Sorted insertion needs such a fixed order.
int compare_item_text(const std::string& a, const std::string& b) {
    const int folded = strcasecmp(a.c_str(), b.c_str());
    if (folded != 0) return folded;
    return a.compare(b);
}

// Counts whole rows only: 50 pixels with items of 16 give 3, though paint_list also draws the
// cut-off fourth. The result can be 0, so code that pages or scrolls by it raises it to 1.
int visible_rows(HWND hwnd, const ListData& list) {
    const RECT r = items_area(hwnd, list);
    return std::max(0, (r.bottom - r.top) / std::max(1, list.item_height));
}

// With the area starting at 1, items of 16 and top 5, a point at y 40 gives 5 + 39 / 16 = 7. A
// cut-off bottom row counts too; the space after the last item gives -1.
int item_at(HWND hwnd, const ListData& list, POINT p) {
    const RECT r = items_area(hwnd, list);
    if (!PtInRect(&r, p)) return -1;
    const int index = list.top + (p.y - r.top) / std::max(1, list.item_height);
    return index < static_cast<int>(list.items.size()) ? index : -1;
}

// Inverts every second pixel of the outline, so drawing it again on the same rectangle removes it.
// No pixel may be inverted twice in one call: the checks on the far edges handle rectangles one
// pixel high or wide, and the vertical run leaves out the corner rows.
void focus_frame(HDC hdc, const RECT& r) {
    auto invert = [hdc](int x, int y) { SetPixel(hdc, x, y, GetPixel(hdc, x, y) ^ 0x00FFFFFF); };
    for (int x = r.left; x < r.right; x += 2) {
        invert(x, r.top);
        if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
    }
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        invert(r.left, y);
        if (r.right - 1 > r.left) invert(r.right - 1, y);
    }
}

// An index of -1 clears the selection but leaves the caret and the view; one past the end is
// refused with nothing changed. Returns whether the selection changed, which select_and_notify
// uses, but scrolls and repaints even when it did not.
bool select_item(HWND hwnd, ListData& list, int index) {
    const int n = static_cast<int>(list.items.size());
    if (index >= n) return false;
    const bool changed = list.selected != index;
    list.selected = index;
    if (index >= 0) list.caret = index;
    scroll_into_view(hwnd, list, index);
    repaint(hwnd, list);
    return changed;
}

// Only computes the target and changes nothing: -2 means the key does not move the selection, -1
// that the list is empty. Without a selection, up and down go to the first item, while the Page
// keys count from the caret.
int index_for_key(HWND hwnd, const ListData& list, int vk) {
    const int n = static_cast<int>(list.items.size());
    const int page = std::max(1, visible_rows(hwnd, list) - 1);
    const int from = list.selected >= 0 ? list.selected : list.caret;
    int to = from;
    switch (vk) {
    case VK_UP: to = list.selected < 0 ? 0 : from - 1; break;
    case VK_DOWN: to = list.selected < 0 ? 0 : from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    default: return -2;
    }
    // Moves past an end stop there: from item 3 with 8 rows, Page Up gives 3 - 7 = -4 and so 0.
    return n == 0 ? -1 : std::clamp(to, 0, n - 1);
}

int index_for_letter(const ListData& list, int ch) {
    if (ch <= ' ') return -1;
    const char prefix[2] = {static_cast<char>(ch), '\0'};
    // The search starts after the selected item, so pressing a letter repeatedly walks through the
    // items beginning with it. Without a selection it starts one before the caret, so the caret's
    // own item is tried first.
    return find_item(list, list.selected >= 0 ? list.selected : list.caret - 1, prefix, false);
}

// Answers the LB_ messages and WM_SETREDRAW. The flag tells an unknown message from a handled one
// whose answer is 0; list_box_proc goes on to its own switch only when the flag is false.
LRESULT list_message(HWND hwnd, ListData& list, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    const int index = static_cast<int16_t>(wParam);  // -1 arrives as 0xFFFF
    const int n = static_cast<int>(list.items.size());
    auto in_range = [&](int i) { return i >= 0 && i < n; };
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const LRESULT at = insert_item(list, message == LB_ADDSTRING ? -1 : index, lParam);
        repaint(hwnd, list);
        return at;
    }
    case LB_DELETESTRING: {
        const LRESULT left = delete_item(hwnd, list, index);
        repaint(hwnd, list);
        return left;
    }
    case LB_RESETCONTENT:
        list.items.clear();
        list.selected = -1;
        // The caret goes back to 0, not -1: other code counts on it never being negative.
        list.caret = 0;
        list.top = 0;
        repaint(hwnd, list);
        return LB_OKAY;
    case LB_SETCURSEL:
        // Any index outside the list, -1 included, clears the selection and still answers LB_ERR.
        if (!in_range(index)) {
            select_item(hwnd, list, -1);
            return LB_ERR;
        }
        select_item(hwnd, list, index);
        return index;
    case LB_GETCURSEL: return list.selected >= 0 ? list.selected : LB_ERR;
    case LB_GETSEL: return in_range(index) ? (index == list.selected ? 1 : 0) : LB_ERR;
    case LB_GETCOUNT: return n;
    case LB_GETTEXTLEN: return in_range(index) ? static_cast<LRESULT>(list.items[static_cast<size_t>(index)].text.size()) : LB_ERR;
    case LB_GETTEXT: {
        char* buffer = PointerFromLParam<char>(lParam);
        if (!in_range(index) || !buffer) return LB_ERR;
        const ListItem& item = list.items[static_cast<size_t>(index)];
        if (!has_strings(list)) {
            std::memcpy(buffer, &item.data, sizeof item.data);
            return sizeof item.data;
        }
        // The terminating zero is copied too, so the caller's buffer must hold one byte more than
        // LB_GETTEXTLEN answers.
        std::memcpy(buffer, item.text.c_str(), item.text.size() + 1);
        return static_cast<LRESULT>(item.text.size());
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        // The index is the item to search after, so -1 searches from the first. Only
        // LB_FINDSTRINGEXACT compares whole texts; the other two match beginnings.
        const int found = find_item(list, index, PointerFromLParam<const char>(lParam), message == LB_FINDSTRINGEXACT);
        if (found >= 0 && message == LB_SELECTSTRING) select_item(hwnd, list, found);
        return found >= 0 ? found : LB_ERR;
    }
    case LB_GETTOPINDEX: return list.top;
    case LB_SETTOPINDEX:
        if (!in_range(index)) return LB_ERR;
        list.top = clamp_top(hwnd, list, index);
        repaint(hwnd, list);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        RECT* rect = PointerFromLParam<RECT>(lParam);
        if (!rect || !in_range(index)) return LB_ERR;
        const RECT area = items_area(hwnd, list);
        // Counted from the top item, so an item scrolled out of view gets a rectangle outside the
        // area: with top 5 and items of 16, item 3 lies 32 pixels above it.
        const int y = area.top + (index - list.top) * list.item_height;
        *rect = {area.left, y, area.right, y + list.item_height};
        return LB_OKAY;
    }
    case LB_GETITEMDATA: return in_range(index) ? static_cast<LRESULT>(list.items[static_cast<size_t>(index)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!in_range(index)) return LB_ERR;
        list.items[static_cast<size_t>(index)].data = static_cast<DWORD>(lParam);
        return LB_OKAY;
    case LB_GETCARETINDEX: return list.caret;
    // Moves the caret alone; the selection stays where it is.
    case LB_SETCARETINDEX:
        if (!in_range(index)) return LB_ERR;
        list.caret = index;
        scroll_into_view(hwnd, list, index);
        repaint(hwnd, list);
        return LB_OKAY;
    case LB_GETITEMHEIGHT: return list.item_height;
    case LB_SETITEMHEIGHT:
        // The index in wParam is not used: one height, from 1 to 255, holds for the whole list.
        // Zero is refused because the height is a divisor.
        if (LOWORD(static_cast<DWORD>(lParam)) == 0 || LOWORD(static_cast<DWORD>(lParam)) > 255) return LB_ERR;
        list.item_height = LOWORD(static_cast<DWORD>(lParam));
        list.height_set = true;
        repaint(hwnd, list);
        return LB_OKAY;
    case WM_SETREDRAW:
        list.redraw = wParam != 0;
        repaint(hwnd, list);
        return 0;
    default: *handled = false; return 0;
    }
}

// The color_owner is the window whose colours and enabled state apply; a plain list box passes
// itself.
void paint_list(HWND hwnd, HDC hdc, ListData& list, HWND color_owner) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH background = control_color(color_owner, hdc, CTLCOLOR_LISTBOX);
    // Read after control_color, so that a text colour set in the DC there is the one used for
    // unselected rows.
    const COLORREF text_color = GetTextColor(hdc);
    HFONT previous = list.font ? SelectObject(hdc, list.font) : HFONT();
    const RECT area = items_area(hwnd, list);
    const bool enabled = IsWindowEnabled(color_owner) != FALSE;
    const bool owner_draw = (list.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    // A new item height changes the number of rows without correcting the top, so it is clamped
    // again before drawing.
    list.top = clamp_top(hwnd, list, list.top);
    SetBkMode(hdc, TRANSPARENT);
    int y = area.top;
    // The last row may be cut off and reach past the area, over the border's bottom line. The
    // border is therefore drawn after the rows.
    for (int i = list.top; i < static_cast<int>(list.items.size()) && y < area.bottom; ++i, y += list.item_height) {
        const RECT row{area.left, y, area.right, y + list.item_height};
        const bool selected = i == list.selected;
        const bool focus = list.focused && i == list.caret;
        if (owner_draw) {
            // The owner gets a plain background and draws the rest itself; selection and focus
            // reach it only as state flags.
            FillRect(hdc, &row, background);
            draw_owner_item(hwnd, hdc, list, i, row, selected, focus);
            continue;
        }
        if (selected) {
            fill_solid(hdc, row, HIGHLIGHT);
        } else {
            FillRect(hdc, &row, background);
        }
        // Disabled wins over selected: the text is gray even on the highlight.
        SetTextColor(hdc, !enabled ? GRAY_TEXT : selected ? HIGHLIGHT_TEXT : text_color);
        const std::string& text = list.items[static_cast<size_t>(i)].text;
        TextOut(hdc, row.left + TEXT_INDENT, row.top, text.c_str(), static_cast<int>(text.size()));
        if (focus) focus_frame(hdc, row);
    }
    // WM_ERASEBKGND erases nothing, so the space below the last item must be filled here or old
    // rows would remain.
    if (y < area.bottom) {
        const RECT rest{area.left, y, area.right, area.bottom};
        FillRect(hdc, &rest, background);
    }
    // An empty list with the focus shows where the caret would be.
    if (list.focused && list.items.empty()) focus_frame(hdc, {area.left, area.top, area.right, area.top + list.item_height});
    if (list.border) frame_solid(hdc, client, WINDOW_FRAME);
    if (previous) SelectObject(hdc, previous);
}

void scroll_list(HWND hwnd, ListData& list, WPARAM code, int thumb) {
    // Clamped before the comparison, so scrolling on at either end repaints nothing. Selection and
    // caret do not move with the view.
    const int top = clamp_top(hwnd, list, scrolled_top(hwnd, list, code, thumb));
    if (top == list.top) return;
    list.top = top;
    repaint(hwnd, list);
}

namespace {

LRESULT list_box_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The border is the list's own drawing, not a frame around the client area; the
        // scroll bar is a child control, not a part of the frame.
        Window* w = find_window(hwnd);
        if (!w) return FALSE;
        auto list = std::make_shared<ListData>();
        // The styles must be copied before they are stripped from the window below: WM_CREATE
        // reads WS_VSCROLL from this copy to decide on a scroll bar.
        list->style = (w->style & 0xFFFF) | (w->style & WS_VSCROLL);
        list->border = (w->style & WS_BORDER) != 0;
        w->style &= ~(WS_BORDER | WS_VSCROLL | WS_HSCROLL);
        w->class_data = list;
        measure_font(*list);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // Holding a shared pointer keeps the data alive for the whole call, even if the parent
    // destroys the list while handling a notification.
    const std::shared_ptr<ListData> list = class_data<ListData>(hwnd);
    if (!list) return DefWindowProc(hwnd, message, wParam, lParam);
    bool handled = false;
    const LRESULT answer = list_message(hwnd, *list, message, wParam, lParam, &handled);
    if (handled) return answer;
    switch (message) {
    case WM_CREATE:
        fit_height(hwnd, *list);
        if (list->style & WS_VSCROLL) create_scroll_bar(hwnd, *list);
        return 0;
    case WM_VSCROLL: scroll_list(hwnd, *list, wParam, SignedLowWord(lParam)); return 0;
    case WM_CTLCOLOR:
        // The scroll bar asks the list's parent, as the list itself does.
        return SendMessage(GetParent(hwnd), WM_CTLCOLOR, wParam, lParam);
    case WM_SETFONT:
        list->font = HFONT(wParam);
        measure_font(*list);
        fit_height(hwnd, *list);
        if (LOWORD(static_cast<DWORD>(lParam))) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return list->font.value;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        list->focused = true;
        repaint(hwnd, *list);
        notify(hwnd, *list, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        list->focused = false;
        repaint(hwnd, *list);
        notify(hwnd, *list, LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        // With the capture, moves keep coming after the pointer leaves the list, which the
        // scrolling in WM_MOUSEMOVE depends on.
        SetCapture(hwnd);
        list->tracking = true;
        const POINT p{SignedLowWord(lParam),
                      SignedHighWord(lParam)};
        select_and_notify(hwnd, *list, item_at(hwnd, *list, p));
        return 0;
    }
    case WM_MOUSEMOVE: {
        if (!list->tracking) return 0;
        const POINT p{SignedLowWord(lParam),
                      SignedHighWord(lParam)};
        const RECT area = items_area(hwnd, *list);
        // Dragging past an edge scrolls one item a move.
        int target = item_at(hwnd, *list, p);
        // Selecting an item just out of view makes select_item scroll to it. With top 0 and 5
        // rows, a move below the edge selects item 5 and the top becomes 1. In an empty list the
        // target 0 is refused there.
        if (p.y < area.top) target = std::max(0, list->top - 1);
        if (p.y >= area.bottom) target = std::min(static_cast<int>(list->items.size()) - 1, list->top + visible_rows(hwnd, *list));
        select_and_notify(hwnd, *list, target);
        return 0;
    }
    case WM_LBUTTONUP:
        // The capture may have passed to another window meanwhile, and then it is not this list's
        // to release.
        if (list->tracking && GetCapture() == hwnd) ReleaseCapture();
        list->tracking = false;
        return 0;
    case WM_LBUTTONDBLCLK: {
        const POINT p{SignedLowWord(lParam),
                      SignedHighWord(lParam)};
        const int at = item_at(hwnd, *list, p);
        if (at < 0) return 0;
        // The selection is settled first, so a parent handling LBN_DBLCLK finds the clicked item
        // selected.
        select_and_notify(hwnd, *list, at);
        notify(hwnd, *list, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        const int to = index_for_key(hwnd, *list, wParam);
        // Leaves out both -1, an empty list, and -2, a key that does not move the selection.
        if (to >= 0) select_and_notify(hwnd, *list, to);
        return 0;
    }
    case WM_CHAR: select_and_notify(hwnd, *list, index_for_letter(*list, wParam & 0xFF)); return 0;
    case WM_SIZE:
        if (list->scroll_bar) {
            RECT r;
            GetClientRect(hwnd, &r);
            RECT bar;
            GetWindowRect(list->scroll_bar, &bar);
            MoveWindow(list->scroll_bar, r.right - (bar.right - bar.left), 0, bar.right - bar.left, r.bottom, FALSE);
        }
        // A higher list shows more rows, so the old top could leave empty space under the last
        // item.
        list->top = clamp_top(hwnd, *list, list->top);
        repaint(hwnd, *list);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        if (hdc) paint_list(hwnd, hdc, *list, hwnd);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

LRESULT combo_box_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT dropped_list_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// One WNDCLASS serves three registrations, so what is not set again, such as the arrow cursor,
// carries over. CS_DBLCLKS is cleared after the list box, which needs it for LBN_DBLCLK.
void register_list_classes() {
    WNDCLASS wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = list_box_proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = LIST_CLASS;
    RegisterClass(&wc);
    wc.style = 0;
    wc.lpfnWndProc = combo_box_proc;
    wc.lpszClassName = "COMBOBOX";
    RegisterClass(&wc);
    // The dropped list is a window of its own above everything, never activated, like a menu's.
    wc.lpfnWndProc = dropped_list_proc;
    wc.lpszClassName = "#ComboList";
    RegisterClass(&wc);
    // The flag is set on the registered class itself, so this must come after RegisterClass.
    for (auto& registered : state().classes) {
        if (registered->name == "#ComboList") registered->menu = true;
    }
}

}  // namespace platform::user
