// The keyboard's libraries (xkbcommon, xkbcommon-x11 and xcb-xkb), opened with dlopen at the
// first key, so that a clock nobody types into maps none of them. Only their headers are
// used at build time: every call goes through these pointers.
#pragma once

#define explicit explicit_  // xkb.h names a member "explicit"
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>

namespace platform::host::x11 {

struct KeyboardLibrary {
    // xkbcommon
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
    // xkbcommon-x11
    decltype(&xkb_x11_setup_xkb_extension) setup_xkb_extension;
    decltype(&xkb_x11_get_core_keyboard_device_id) get_core_keyboard_device_id;
    decltype(&xkb_x11_keymap_new_from_device) keymap_new_from_device;
    decltype(&xkb_x11_state_new_from_device) state_new_from_device;
    // xcb-xkb
    decltype(&xcb_xkb_select_events_aux) select_events_aux;
    decltype(&xcb_xkb_per_client_flags) per_client_flags;
};

// Opened once for the process and kept (the libraries hold state for the connection); null,
// with one line on stderr the first time, when one is missing or lacks a function.
const KeyboardLibrary* keyboard_library();

}  // namespace platform::host::x11
