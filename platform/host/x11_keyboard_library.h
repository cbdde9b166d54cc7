// The keyboard's libraries (xkbcommon, xkbcommon-x11 and xcb-xkb), opened with dlopen at the
// first key, so that a clock nobody types into maps none of them. Only their headers are
// used at build time: every call goes through these pointers.
#pragma once

#define explicit explicit_  // xkb.h names a member "explicit"
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon-x11.h>

#include "platform/host/xkb_keys.h"

namespace platform::host::x11 {

// xkbcommon itself, then the X parts.
struct KeyboardLibrary : XkbFunctions {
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
