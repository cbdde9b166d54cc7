// The "LISTBOX" class and the list a "COMBOBOX" drops down: one record of items and
// selection, and the functions both controls share to change, draw and steer it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user/state.h"
#include "platform/win16.h"

namespace platform::user {

struct ListItem {
    std::string text;
    DWORD data = 0;
};

struct ListData : ClassData {
    std::vector<ListItem> items;
    DWORD style = 0;        // the LBS_ bits (a combo's list gets the matching ones)
    int selected = -1;      // -1: nothing selected
    int caret = 0;          // the item the focus rectangle is on
    int top = 0;            // the first item shown
    int item_height = 16;   // pixels, from the font unless set
    bool height_set = false;  // LB_SETITEMHEIGHT fixed it
    HFONT font;             // null: the system font
    bool border = false;    // drawn inside the client area
    bool focused = false;
    bool tracking = false;  // the mouse went down in the list and has not come up
    bool redraw = true;     // WM_SETREDRAW
    HWND scroll_bar;        // the child vertical scroll bar, null when there is none
    HWND combo;             // for a dropped-down list: the combo box it belongs to
};

// Registers "LISTBOX", "COMBOBOX" and the combo's drop-down class in this runtime.
void register_list_classes();

// The item rectangle's height, and how many whole items the window shows.
int visible_rows(HWND hwnd, const ListData& list);
// The item under a point of the window's client area, -1 when none.
int item_at(HWND hwnd, const ListData& list, POINT p);

// Case-insensitive order of item texts, as the sorted lists keep them.
int compare_item_text(const std::string& a, const std::string& b);

// The list messages (LB_ numbering) on a record; shown in hwnd (repainted as needed).
// handled says whether the message was one of them.
LRESULT list_message(HWND hwnd, ListData& list, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

// Selects an item (-1: none), moves the caret there and scrolls it into view. Returns
// whether the selection changed.
bool select_item(HWND hwnd, ListData& list, int index);
// A key that moves the selection (arrows, Page Up/Down, Home, End): the new index, or -2
// when the key is none of these.
int index_for_key(HWND hwnd, const ListData& list, int vk);
// The next item after the caret whose text starts with the character, going round; -1 when none.
int index_for_letter(const ListData& list, int ch);

// Gives the list its vertical scroll bar, a child shown while the items do not all fit.
void create_scroll_bar(HWND hwnd, ListData& list);
// Scrolls as the bar's code asks (SB_LINEUP ... SB_BOTTOM; thumb for the thumb codes).
void scroll_list(HWND hwnd, ListData& list, WPARAM code, int thumb);

// The focus as a dotted rectangle, every other pixel inverted, so that it shows on any colour.
void focus_frame(HDC hdc, const RECT& r);

// Paints the items (and the border) into the window with the colours the parent gives.
void paint_list(HWND hwnd, HDC hdc, ListData& list, HWND color_owner);

// The system's selection colours.
inline constexpr COLORREF HIGHLIGHT = RGB(0, 0, 128);
inline constexpr COLORREF HIGHLIGHT_TEXT = RGB(255, 255, 255);

}  // namespace platform::user
