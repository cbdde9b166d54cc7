// Menus as data: loading them from the resources, the window's system menu, and changing
// their items. Showing a menu is the popup tracker's.
#include <algorithm>
#include <cstring>

#include "platform/user/resources.h"
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace {

// Stores menus in a table in the shared state under 16-bit handles; find_menu turns a handle into
// its record, or null when it is unknown. A popup is a table entry of its own, which its parent's
// item names by handle, so building, searching and destroying a menu follow those handles
// recursively. Calls that read or change an item by id or position go through find_item. System
// menus are made when GetSystemMenu first asks for them, and update_system_menu sets their grey
// states from the window's placement.
HMENU new_menu() {
    State& s = state();
    // 0xFFFF tries cover the whole cycle of 0xFFF0 handles, so null comes back only when each one
    // is taken. The counter wraps to 1, not 0, because 0 is the null handle.
    for (int tries = 0; tries < 0xFFFF; ++tries) {
        const uint16_t handle = s.next_menu;
        s.next_menu = static_cast<uint16_t>(s.next_menu == 0xFFF0 ? 1 : s.next_menu + 1);
        if (!s.menus.count(handle)) {
            s.menus[handle] = std::make_unique<Menu>();
            return HMENU(handle);
        }
    }
    return nullptr;
}

HMENU build_menu(const std::vector<MenuItemResource>& items) {
    HMENU menu = new_menu();
    if (!menu) return nullptr;
    for (const MenuItemResource& r : items) {
        MenuItem item;
        item.flags = r.flags;
        item.id = r.id;
        item.text = r.text ? r.text : "";
        if (r.flags & MF_POPUP) item.popup = build_menu(r.popup);
        // The record is looked up again for each item, after the recursion has added the popup's
        // own entries to the table.
        find_menu(menu)->items.push_back(std::move(item));
    }
    return menu;
}

void fill_system_menu(Menu& m) {
    // Clearing first lets a revert use this function too, dropping whatever the program added or
    // changed.
    m.items.clear();
    const std::pair<UINT, const char*> standard[] = {
        {SC_RESTORE, "&Restore"}, {SC_MOVE, "&Move"},      {SC_SIZE, "&Size"}, {SC_MINIMIZE, "Mi&nimize"},
        {SC_MAXIMIZE, "Ma&ximize"}, {0, nullptr},          {SC_CLOSE, "&Close\tAlt+F4"},
    };
    for (auto [id, text] : standard) {
        MenuItem item;
        item.flags = text ? MF_STRING : MF_SEPARATOR;
        item.id = id;
        item.text = text ? text : "";
        m.items.push_back(item);
    }
}

// The item an operation means: by command id (searching popups too) or by position.
MenuItem* find_item(HMENU menu, UINT item, UINT flags) {
    Menu* m = find_menu(menu);
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
    // Searches depth first, and the first match wins. Popup items and separators never match by
    // id, and a position counts only in the menu given, not in its popups. The pointer returned
    // holds only until that menu's item list changes.
    for (MenuItem& candidate : m->items) {
        if (!(candidate.flags & MF_POPUP) && !(candidate.flags & MF_SEPARATOR) && candidate.id == item) return &candidate;
        if (candidate.flags & MF_POPUP) {
            if (MenuItem* inner = find_item(candidate.popup, item, flags)) return inner;
        }
    }
    return nullptr;
}

// Sets or clears the given bits and leaves the others; CheckMenuItem uses it for the check mark as
// well.
void set_state(MenuItem& item, UINT grey, bool grey_it) {
    item.flags = grey_it ? (item.flags | grey) : (item.flags & ~grey);
}

}  // namespace

namespace platform::user {

// The table owns the record, so the pointer must not be used after DestroyMenu on the same handle.
Menu* find_menu(HMENU menu) {
    if (!menu) return nullptr;
    auto it = state().menus.find(menu.value);
    return it == state().menus.end() ? nullptr : it->second.get();
}

void update_system_menu(HWND hwnd) {
    Window* w = find_window(hwnd);
    Menu* m = w ? find_menu(w->system_menu) : nullptr;
    if (!m) return;
    const bool normal = w->placement == Placement::normal;
    for (MenuItem& item : m->items) {
        switch (item.id) {
        case SC_RESTORE: set_state(item, MF_GRAYED, normal); break;
        case SC_MOVE: set_state(item, MF_GRAYED, w->placement == Placement::maximized); break;
        // Sizing needs both a normal placement and a thick frame. In a maximized window Size, Move
        // and Maximize are grey, while Restore and Minimize can be chosen.
        case SC_SIZE: set_state(item, MF_GRAYED, !normal || !(w->style & WS_THICKFRAME)); break;
        case SC_MINIMIZE: set_state(item, MF_GRAYED, w->placement == Placement::minimized); break;
        case SC_MAXIMIZE: set_state(item, MF_GRAYED, w->placement == Placement::maximized); break;
        default: break;
        }
    }
}

}  // namespace platform::user

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    const std::vector<MenuItemResource>* items = find_menu_resource(name);
    return items ? build_menu(*items) : HMENU();
}

HMENU CreatePopupMenu() { return new_menu(); }

BOOL DestroyMenu(HMENU menu) {
    Menu* m = find_menu(menu);
    if (!m) return FALSE;
    for (MenuItem& item : m->items) {
        // Popups go first, while the items that name them still exist; the erase below frees this
        // record, so m is dead after it. A popup handle that is already gone just returns FALSE.
        if (item.flags & MF_POPUP) DestroyMenu(item.popup);
    }
    state().menus.erase(menu.value);
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = find_menu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    return (item.flags & MF_POPUP) ? item.popup : HMENU();
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    Window* w = find_window(hwnd);
    if (!w || (w->style & WS_CHILD)) return nullptr;
    // Also makes a new menu when the stored handle no longer leads to a record, for example after
    // DestroyMenu.
    if (!find_menu(w->system_menu)) {
        w->system_menu = new_menu();
        if (Menu* m = find_menu(w->system_menu)) {
            m->system_of = hwnd;
            fill_system_menu(*m);
        }
    } else if (revert) {
        fill_system_menu(*find_menu(w->system_menu));
    }
    // A revert answers null even though the menu is there; the next call without revert sets the
    // grey states and returns the handle.
    if (revert) return nullptr;
    update_system_menu(hwnd);
    return w->system_menu;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
    Menu* m = find_menu(menu);
    if (!m) return FALSE;
    MenuItem item;
    item.flags = flags;
    item.id = id;
    if (flags & MF_POPUP) {
        // For a popup the id argument carries the submenu's handle, so the item itself gets id 0.
        item.popup = HMENU(id);
        item.id = 0;
    }
    if (!(flags & MF_SEPARATOR)) item.text = text ? text : "";
    m->items.push_back(std::move(item));
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = find_menu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = find_menu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
    const MenuItem& item = m->items[static_cast<size_t>(position)];
    // A popup has no command id and answers -1, the same as a bad position.
    return (item.flags & MF_POPUP) ? static_cast<UINT>(-1) : item.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    MenuItem* found = find_item(menu, item, flags);
    return found ? static_cast<UINT>(found->flags & ~MF_BYPOSITION) : static_cast<UINT>(-1);
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int max_count, UINT flags) {
    MenuItem* found = find_item(menu, item, flags);
    if (!found || !buffer || max_count <= 0) return 0;
    // max_count includes the terminator: with 5, "&Restore" is cut to "&Res" and 4 is returned.
    const size_t n = std::min(found->text.size(), static_cast<size_t>(max_count - 1));
    std::memcpy(buffer, found->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* found = find_item(menu, item, flags);
    if (!found) return -1;
    const int previous = found->flags & MF_CHECKED;
    set_state(*found, MF_CHECKED, (flags & MF_CHECKED) != 0);
    return previous;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    MenuItem* found = find_item(menu, item, flags);
    if (!found) return -1;
    const int previous = found->flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, so flags with neither of them enable the item.
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}
