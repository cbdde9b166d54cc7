// A key press through xkbcommon, for every host that is handed a keymap (the X server's or a
// compositor's): its virtual key and the text it types after dead keys and compose. The
// functions go through a table, so that a host may open the library itself (dlopen) or link it.
#pragma once

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <string>

namespace platform::host {

struct XkbFunctions {
    decltype(&xkb_context_new) context_new;
    decltype(&xkb_context_unref) context_unref;
    decltype(&xkb_keymap_unref) keymap_unref;
    decltype(&xkb_keymap_key_get_syms_by_level) keymap_key_get_syms_by_level;
    decltype(&xkb_state_new) state_new;
    decltype(&xkb_state_unref) state_unref;
    decltype(&xkb_state_update_mask) state_update_mask;
    decltype(&xkb_state_key_get_layout) state_key_get_layout;
    decltype(&xkb_state_key_get_one_sym) state_key_get_one_sym;
    decltype(&xkb_state_key_get_utf8) state_key_get_utf8;
    decltype(&xkb_state_mod_name_is_active) state_mod_name_is_active;
    decltype(&xkb_compose_table_new_from_locale) compose_table_new_from_locale;
    decltype(&xkb_compose_table_unref) compose_table_unref;
    decltype(&xkb_compose_state_new) compose_state_new;
    decltype(&xkb_compose_state_unref) compose_state_unref;
    decltype(&xkb_compose_state_feed) compose_state_feed;
    decltype(&xkb_compose_state_get_status) compose_state_get_status;
    decltype(&xkb_compose_state_get_utf8) compose_state_get_utf8;
    decltype(&xkb_compose_state_reset) compose_state_reset;
};

// The Windows virtual-key code of a key (xkb key code: evdev code + 8) with the modifiers
// and layout of state; 0 for keys Windows 3.1 has no code for.
int xkb_virtual_key(const XkbFunctions& kb, xkb_keymap* keymap, xkb_state* state, xkb_keycode_t code);

// The compose table of the user's locale (LC_ALL, LC_CTYPE, LANG), or null.
xkb_compose_table* load_compose_table(const XkbFunctions& kb, xkb_context* context);

// The characters a press of the key types (UTF-8), through compose when compose is not null:
// nothing while a dead key or a compose sequence waits for more, nothing for control
// characters (Return, Backspace, Ctrl+A are key presses, not text).
std::string typed_text(const XkbFunctions& kb, xkb_state* state, xkb_compose_state* compose, xkb_keycode_t code);

}  // namespace platform::host
