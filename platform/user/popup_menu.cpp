// Popup menus: TrackPopupMenu's modal loop, the menu's own top-level window and its look,
// and the system menu's popup. Timers and paints go on while a menu is open.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace platform::user {

// Runs a popup menu as a modal loop and posts the chosen item's command to the owner. track_menu
// keeps a MenuTracker on its stack, publishes it through state().menu_tracker, creates the menu
// window and pumps messages until done is set. The mouse and key handlers record selection and
// choice in the tracker, and paint_menu reads them back through the shared pointer. While that
// pointer is set no second menu can open, and it has to be cleared before track_menu returns. An
// index means the same row in the menu's items and in item_rects.
struct MenuTracker {
    HMENU menu;
    HWND owner;
    HWND window;
    bool system = false;
    UINT flags = 0;
    std::vector<Rect> item_rects;  // menu window client coordinates, one per item
    int width = 0;
    int height = 0;
    int text_height = 0;
    int text_ascent = 0;
    // -1 means no row is highlighted. A grayed item can be selected, though choose_item refuses
    // it.
    int selected = -1;
    // Stays -1 when the menu is dismissed, so done with chosen at -1 is a cancel.
    int chosen = -1;
    bool done = false;
    bool managed = true;  // a window manager runs
};

}  // namespace platform::user

namespace {

constexpr COLORREF menu_back = RGB(255, 255, 255);
constexpr COLORREF menu_text = RGB(0, 0, 0);
constexpr COLORREF gray_text = RGB(128, 128, 128);
constexpr COLORREF highlight = RGB(0, 0, 128);
constexpr COLORREF highlight_text = RGB(255, 255, 255);
constexpr int border = 1;
constexpr int check_column = 16;    // the text starts after room for the check mark
constexpr int right_margin = 16;
constexpr int accelerator_gap = 20; // between an item's text and its key ("\tAlt+F4")
constexpr int separator_height = 8;
constexpr int item_padding = 3;     // added to the font's height
constexpr const char* menu_class = "#PopupMenu";

// An item's text as shown: '&' marks the mnemonic ("&&" is a plain '&'), a tab starts
// the accelerator.
struct ItemLabel {
    std::string text;
    int mnemonic = -1;  // index into text, or -1
    std::string accelerator;
};

// "&Save\tCtrl+S" gives text "Save", mnemonic 0 and accelerator "Ctrl+S". Only the first single
// '&' of the text sets the mnemonic; later ones are dropped, while a '&' at the very end is kept
// as a character. A second tab stays in the accelerator as an ordinary character.
ItemLabel parse_label(const std::string& raw) {
    ItemLabel label;
    std::string* target = &label.text;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\t' && target == &label.text) {
            target = &label.accelerator;
        } else if (c == '&' && i + 1 < raw.size() && raw[i + 1] == '&') {
            target->push_back('&');
            ++i;
        } else if (c == '&' && i + 1 < raw.size()) {
            // The marked character has not been added yet, so the current length is the index it
            // will get: 1 for "E&xit".
            if (target == &label.text && label.mnemonic < 0) label.mnemonic = static_cast<int>(label.text.size());
        } else {
            target->push_back(c);
        }
    }
    return label;
}

int mnemonic_key(const MenuItem& item) {
    const ItemLabel label = parse_label(item.text);
    if (label.mnemonic < 0) return 0;
    // The cast keeps characters above 127 from reaching toupper as negative values, which it does
    // not accept. Upper case matches the key codes that press_mnemonic compares with.
    return std::toupper(static_cast<unsigned char>(label.text[static_cast<size_t>(label.mnemonic)]));
}

bool is_separator(const MenuItem& item) { return (item.flags & MF_SEPARATOR) != 0; }
// An item with MF_POPUP can be highlighted but not chosen, so clicking it leaves the menu open.
bool can_choose(const MenuItem& item) {
    return !is_separator(item) && !(item.flags & (MF_GRAYED | MF_DISABLED)) && !(item.flags & MF_POPUP);
}

int text_width(HDC hdc, const std::string& text) {
    if (text.empty()) return 0;
    // GetTextExtent packs the width in the low word and the height in the high word.
    return LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<int>(text.size())));
}

HFONT select_menu_font(HDC hdc) {
    return SelectObject(hdc, HFONT(static_cast<HGDIOBJ>(GetStockObject(SYSTEM_FONT))));
}

// Item rectangles and the menu's size, measured in the system font.
void lay_out(MenuTracker& t, const Menu& menu) {
    HDC hdc = gdi::create_memory_dc();
    HFONT previous = select_menu_font(hdc);
    TEXTMETRIC metrics;
    GetTextMetrics(hdc, &metrics);
    t.text_height = metrics.tmHeight;
    t.text_ascent = metrics.tmAscent;
    int widest = 0;
    for (const MenuItem& item : menu.items) {
        if (is_separator(item)) continue;
        const ItemLabel label = parse_label(item.text);
        int width = text_width(hdc, label.text);
        if (!label.accelerator.empty()) width += accelerator_gap + text_width(hdc, label.accelerator);
        widest = std::max(widest, width);
    }
    SelectObject(hdc, previous);
    DeleteDC(hdc);
    // With a widest label of 80 pixels this is 1 + 16 + 80 + 16 + 1 = 114.
    t.width = border + check_column + widest + right_margin + border;
    int y = border;
    t.item_rects.clear();
    for (const MenuItem& item : menu.items) {
        const int height = is_separator(item) ? separator_height : t.text_height + item_padding;
        // Separators get a rectangle too, which keeps the indexes in step with menu.items. With a
        // text height of 16, an item, a separator and an item end at y = 20, 28 and 47, and the
        // menu is 48 high.
        t.item_rects.push_back({border, y, t.width - border, y + height});
        y += height;
    }
    t.height = y + border;
}

void fill(HDC hdc, const Rect& r, COLORREF color) {
    if (r.empty()) return;
    // The brush lives for this one fill; without the DeleteObject below, every repaint would leave
    // more GDI objects behind.
    HBRUSH brush = CreateSolidBrush(color);
    RECT rect{r.left, r.top, r.right, r.bottom};
    FillRect(hdc, &rect, brush);
    DeleteObject(brush);
}

// A bold tick, 8 x 6, its top-left at (x, y): two pixels wide per row of each stroke.
//   ......##
//   .....##.
//   ##..##..
//   ##.##...
//   .###....
//   ..##....
void draw_check(HDC hdc, int x, int y, COLORREF color) {
    // Each entry is the column where that row's two pixels start, and -1 means the short stroke
    // has no pixels there. In row 4 the strokes start at 2 and 1 and overlap into three pixels.
    static constexpr int long_stroke[] = {6, 5, 4, 3, 2, 2};
    static constexpr int short_stroke[] = {-1, -1, 0, 0, 1, 2};
    for (int row = 0; row < 6; ++row) {
        fill(hdc, Rect::from_size(x + long_stroke[row], y + row, 2, 1), color);
        if (short_stroke[row] >= 0) fill(hdc, Rect::from_size(x + short_stroke[row], y + row, 2, 1), color);
    }
}

void draw_item(HDC hdc, const MenuTracker& t, const MenuItem& item, int index) {
    const Rect r = t.item_rects[static_cast<size_t>(index)];
    if (is_separator(item)) {
        const int middle = r.top + r.height() / 2;
        fill(hdc, {r.left, middle, r.right, middle + 1}, menu_text);
        return;
    }
    const bool selected = index == t.selected;
    const bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    fill(hdc, r, selected ? highlight : menu_back);
    // Gray wins over the highlight colour, so a selected item that cannot be chosen still looks
    // disabled on the dark bar.
    const COLORREF color = grayed ? gray_text : selected ? highlight_text : menu_text;
    const int text_top = r.top + (r.height() - t.text_height) / 2;
    // The tick is 6 pixels high and is centred on the text: 5 pixels below its top when the text
    // height is 16.
    if (item.flags & MF_CHECKED) draw_check(hdc, r.left + 4, text_top + (t.text_height - 6) / 2, color);
    const ItemLabel label = parse_label(item.text);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, color);
    const int text_left = r.left + check_column;
    TextOut(hdc, text_left, text_top, label.text.c_str(), static_cast<int>(label.text.size()));
    if (label.mnemonic >= 0) {
        // The width of the text before the mnemonic gives the start of the underline, which lies
        // just under the baseline.
        const int x = text_left + text_width(hdc, label.text.substr(0, static_cast<size_t>(label.mnemonic)));
        const int w = text_width(hdc, label.text.substr(static_cast<size_t>(label.mnemonic), 1));
        fill(hdc, Rect::from_size(x, text_top + t.text_ascent + 1, w, 1), color);
    }
    if (!label.accelerator.empty()) {
        // Accelerators are right-aligned, ending right_margin short of the row's edge. In the
        // widest row that leaves exactly accelerator_gap after the text, as lay_out reserved it.
        const int x = r.right - right_margin - text_width(hdc, label.accelerator);
        TextOut(hdc, x, text_top, label.accelerator.c_str(), static_cast<int>(label.accelerator.size()));
    }
}

// BeginPaint runs even when no tracker matches, because it is what empties the update area;
// otherwise the window would go on needing paint.
void paint_menu(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    const MenuTracker* t = state().menu_tracker;
    const Menu* menu = t ? find_menu(t->menu) : nullptr;
    if (hdc && t && menu && t->window == hwnd) {
        HFONT previous = select_menu_font(hdc);
        const Rect outer{0, 0, t->width, t->height};
        fill(hdc, outer, menu_back);
        fill(hdc, {0, 0, outer.right, 1}, menu_text);
        fill(hdc, {0, outer.bottom - 1, outer.right, outer.bottom}, menu_text);
        fill(hdc, {0, 0, 1, outer.bottom}, menu_text);
        fill(hdc, {outer.right - 1, 0, outer.right, outer.bottom}, menu_text);
        // The rectangles date from lay_out, while the menu's items can change as the owner handles
        // messages, so both sizes bound the loop.
        for (size_t i = 0; i < menu->items.size() && i < t->item_rects.size(); ++i) {
            draw_item(hdc, *t, menu->items[i], static_cast<int>(i));
        }
        SelectObject(hdc, previous);
    }
    EndPaint(hwnd, &ps);
}

LRESULT menu_window_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: paint_menu(hwnd); return 0;
    // Reports the background as erased, since paint_menu fills the whole window itself.
    case WM_ERASEBKGND: return 1;
    // A click on the menu must not activate it: the tracking loop can take a change of active
    // window as a reason to close.
    case WM_MOUSEACTIVATE: return 3;  // MA_NOACTIVATE
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Registers the class on first use. The menu flag is not part of WNDCLASS, so it is set on the
// registered entry afterwards; is_menu_window relies on it.
void ensure_menu_class() {
    State& s = state();
    for (auto& wc : s.classes) {
        if (wc->menu) return;
    }
    WNDCLASS wc;
    wc.lpfnWndProc = menu_window_proc;
    wc.lpszClassName = menu_class;
    RegisterClass(&wc);
    for (auto& registered : s.classes) {
        if (registered->name == menu_class) registered->menu = true;
    }
}

int item_at(const MenuTracker& t, POINT p) {
    for (size_t i = 0; i < t.item_rects.size(); ++i) {
        if (t.item_rects[i].contains({p.x, p.y})) return static_cast<int>(i);
    }
    return -1;
}

void select_item(MenuTracker& t, int index) {
    const Menu* menu = find_menu(t.menu);
    // Pointing at a separator clears the highlight, just as pointing outside the items does.
    if (menu && index >= 0 && is_separator(menu->items[static_cast<size_t>(index)])) index = -1;
    if (index == t.selected) return;
    t.selected = index;
    InvalidateRect(t.window, nullptr, FALSE);
}

// Sets chosen and done together. An index of -1, as when Return is pressed with nothing selected,
// or an item that can_choose refuses leaves the menu open.
void choose_item(MenuTracker& t, int index) {
    const Menu* menu = find_menu(t.menu);
    if (!menu || index < 0 || static_cast<size_t>(index) >= menu->items.size()) return;
    if (!can_choose(menu->items[static_cast<size_t>(index)])) return;
    t.chosen = index;
    t.done = true;
}

// The next item that is not a separator, going round.
void step_selection(MenuTracker& t, int direction) {
    const Menu* menu = find_menu(t.menu);
    if (!menu || menu->items.empty()) return;
    const int count = static_cast<int>(menu->items.size());
    int index = t.selected;
    // The count of tries ends the search in a menu made up only of separators. Grayed items are
    // not skipped.
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the remainder from going negative: with 4 items, up from 0 gives (0 -
        // 1 + 4) % 4 = 3, and down from 3 gives 0. With nothing selected, down starts at the first
        // item and up at the last.
        index = index < 0 ? (direction > 0 ? 0 : count - 1) : (index + direction + count) % count;
        if (!is_separator(menu->items[static_cast<size_t>(index)])) {
            select_item(t, index);
            return;
        }
    }
}

// A letter or digit: the one item with that mnemonic is chosen; among several, the next
// one is selected.
void press_mnemonic(MenuTracker& t, int key) {
    const Menu* menu = find_menu(t.menu);
    if (!menu) return;
    std::vector<int> matches;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if (!is_separator(menu->items[i]) && mnemonic_key(menu->items[i]) == key) matches.push_back(static_cast<int>(i));
    }
    if (matches.empty()) return;
    if (matches.size() == 1) {
        select_item(t, matches.front());
        // If the single match is grayed, choose_item refuses it and the item is only highlighted.
        choose_item(t, matches.front());
        return;
    }
    // matches is in ascending order, so this finds the first match after the selection. With
    // matches 1, 4 and 6, a selection of 4 moves to 6, and 6 goes round to 1.
    auto next = std::upper_bound(matches.begin(), matches.end(), t.selected);
    select_item(t, next == matches.end() ? matches.front() : *next);
}

void on_key(MenuTracker& t, const MSG& msg) {
    // Key releases and character messages end here, as the loop does not dispatch them.
    // WM_SYSKEYDOWN is accepted so that keys pressed with Alt held work too.
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return;
    const int key = msg.wParam;
    switch (key) {
    case VK_ESCAPE: t.done = true; break;
    case VK_UP: step_selection(t, -1); break;
    case VK_DOWN: step_selection(t, 1); break;
    // Clearing the selection makes the step start from the first item; End does the same from the
    // last. The step's select_item asks for the repaint.
    case VK_HOME: t.selected = -1; step_selection(t, 1); break;
    case VK_END: t.selected = -1; step_selection(t, -1); break;
    case VK_RETURN: choose_item(t, t.selected); break;
    default:
        if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) press_mnemonic(t, key);
        break;
    }
}

bool is_mouse_message(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCMOUSEMOVE + 9);
}

// Every mouse message counts where the pointer was, whichever window it was meant for.
void on_mouse(MenuTracker& t, const MSG& msg) {
    // msg.pt is in screen coordinates, whereas lParam depends on the window the message was meant
    // for.
    POINT p = msg.pt;
    ScreenToClient(t.window, &p);
    const bool inside = Rect{0, 0, t.width, t.height}.contains({p.x, p.y});
    const int item = item_at(t, p);
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE: select_item(t, item); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
        if (!inside) {
            // The press is used up by closing the menu; the window under the pointer does not
            // receive it.
            t.done = true;
        } else {
            select_item(t, item);
        }
        break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
        if (inside) choose_item(t, item);
        break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP:
        // Only with TPM_RIGHTBUTTON: the release of the press that opened the menu is no choice.
        if (inside && (t.flags & TPM_RIGHTBUTTON)) choose_item(t, item);
        break;
    default: break;
    }
}

Point place_on_screen(const MenuTracker& t, Point at, UINT flags, bool above) {
    const Rect screen = state().host->screen_rect();
    int x = at.x;
    if (flags & TPM_CENTERALIGN) {
        x -= t.width / 2;
    } else if (flags & TPM_RIGHTALIGN) {
        x -= t.width;
    }
    int y = above ? at.y - t.height : at.y;
    // With the screen's bottom at 600 and a menu 48 high, a point at y = 580 would need 628, so
    // the menu moves up to 532.
    if (y + t.height > screen.bottom) y = at.y - t.height;  // no room below: above the point
    // The upper limit is applied first and the screen's left edge last, so a menu wider than the
    // screen keeps its left side visible. The next line does the same for the top.
    x = std::max(screen.left, std::min(x, screen.right - t.width));
    y = std::max(screen.top, std::min(y, screen.bottom - t.height));
    return {x, y};
}

void run_tracking_loop(MenuTracker& t, bool cancel_on_deactivation) {
    const HWND owner_root = root_of(find_window(t.owner)) ? root_of(find_window(t.owner))->handle : HWND();
    MSG msg;
    while (!t.done) {
        // Tested on every turn, because a dispatched message can destroy the owner or the menu
        // window.
        if (!find_window(t.owner) || !find_window(t.window)) break;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The quit message has been taken from the queue, so it is posted again for the
            // program's own message loop.
            PostQuitMessage(msg.wParam);
            break;
        }
        if (is_mouse_message(msg.message)) {
            on_mouse(t, msg);
        } else if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            on_key(t, msg);
        } else {
            DispatchMessage(&msg);
        }
        // A click outside the program's windows takes the focus away, where a window
        // manager runs to do so.
        if (cancel_on_deactivation && state().active != owner_root) t.done = true;
    }
}

// Returns FALSE when the menu could not be opened, and TRUE once it has been shown, even if it was
// dismissed without a choice.
BOOL track_menu(HMENU menu, UINT flags, Point at, HWND owner, bool system, bool above) {
    State& s = state();
    Menu* m = find_menu(menu);
    Window* owner_window = find_window(owner);
    if (!m || !owner_window || s.menu_tracker) return FALSE;
    // The owner may change its menu while handling these two messages, so they come before lay_out
    // measures it.
    SendMessage(owner, WM_INITMENU, menu.value, 0);
    SendMessage(owner, WM_INITMENUPOPUP, menu.value, MAKELPARAM(0, system ? 1 : 0));
    // The handlers may also have destroyed the menu or the owner; the earlier pointers are not
    // used again without a fresh lookup.
    if (!(m = find_menu(menu)) || !(owner_window = find_window(owner))) return FALSE;

    MenuTracker t;
    t.menu = menu;
    t.owner = owner;
    t.system = system;
    t.flags = flags;
    lay_out(t, *m);
    const Point place = place_on_screen(t, at, flags, above);
    ensure_menu_class();
    // From here on a nested call returns FALSE. Every way out below has to clear this pointer,
    // because t lives on this stack frame.
    s.menu_tracker = &t;
    t.window = CreateWindow(menu_class, "", WS_POPUP, place.x, place.y, t.width, t.height, owner, nullptr,
                            nullptr, nullptr);
    if (!t.window) {
        s.menu_tracker = nullptr;
        return FALSE;
    }
    Window* root = root_of(find_window(owner));
    const bool was_active = root && s.active == root->handle;
    const host::WindowId owner_host = root ? root->host_window : 0;
    const bool managed = host_manages_windows();
    t.managed = managed;
    // Shown without being activated, so the owner's window stays the active one.
    ShowWindow(t.window, SW_SHOWNA);
    UpdateWindow(t.window);
    // With the capture, mouse moves and releases outside the menu window are directed to it as
    // well.
    SetCapture(t.window);

    // Losing activation cancels the menu only if the owner's root was active to begin with;
    // otherwise the loop's test would close it after the first message.
    run_tracking_loop(t, managed && was_active);

    // Messages dispatched in the loop may have handed the capture to another window, which then
    // keeps it.
    if (s.capture == t.window) ReleaseCapture();
    // Cleared before DestroyWindow, so that messages sent during the destruction find no tracker.
    s.menu_tracker = nullptr;
    DestroyWindow(t.window);
    // Without a window manager nobody gives the focus back when the menu's window goes.
    if (!managed && was_active && find_window(owner)) s.host->focus_window(owner_host);
    // The loop ran the owner's code, so the owner, the menu and the item's index are all checked
    // again before the id is read.
    if (t.chosen >= 0 && find_window(owner) && (m = find_menu(menu)) &&
        static_cast<size_t>(t.chosen) < m->items.size()) {
        const UINT id = m->items[static_cast<size_t>(t.chosen)].id;
        // Posted, not sent: the owner handles the command from its queue, after the menu window is
        // gone.
        PostMessage(owner, system ? WM_SYSCOMMAND : WM_COMMAND, static_cast<WPARAM>(id), 0);
    }
    return TRUE;
}

}  // namespace

namespace platform::user {

bool is_menu_window(const Window& w) { return w.window_class && w.window_class->menu; }

bool menu_holds_focus() { return state().menu_tracker && !state().menu_tracker->managed; }

void open_system_menu(HWND hwnd) {
    Window* w = find_window(hwnd);
    if (!w || (w->style & WS_CHILD)) return;
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    // GetSystemMenu comes between the two lookups, so the window is found afresh before its fields
    // are read.
    if (!(w = find_window(hwnd))) return;
    if (w->placement == Placement::minimized) {
        // For a minimized window the menu's bottom edge sits at the top of the window's rectangle,
        // so it opens upwards.
        track_menu(menu, TPM_LEFTBUTTON, {w->rect.left, w->rect.top}, hwnd, true, true);
        return;
    }
    // Below the system-menu box: the top-left corner of the client area.
    const Rect insets = frame_insets(w->style);
    const Point at{w->rect.left + insets.left, w->rect.top + insets.top};
    track_menu(menu, TPM_LEFTBUTTON, at, hwnd, true, false);
}

}  // namespace platform::user

// x and y are screen coordinates. The unnamed int and rectangle have no effect, and a choice
// reaches the owner as a posted WM_COMMAND, not through the return value.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return track_menu(menu, flags, {x, y}, owner, false, false);
}
