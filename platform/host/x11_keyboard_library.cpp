/*
 * Opens three shared libraries at run time and fills one static table of function pointers from
 * them, all or nothing. The first call of keyboard_library() does the work, and its result, the
 * table or null, is kept for the rest of the process, so a failed load is not tried again. One
 * string carries the first failure through the steps: once it is set, no further library is opened
 * and no further symbol looked up.
 */
#include "platform/host/x11_keyboard_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <type_traits>

namespace platform::host::x11 {

namespace {

// Says why on stderr; the caller goes on without a keyboard.
const KeyboardLibrary* open_keyboard_library() {
    static KeyboardLibrary lib{};
    std::string why;
    void* handles[3] = {};
    const char* names[3] = {"libxkbcommon.so.0", "libxkbcommon-x11.so.0", "libxcb-xkb.so.1"};
    for (int i = 0; i < 3 && why.empty(); ++i) {
        // RTLD_LOCAL keeps the symbols out of the global scope, so each one has to be looked up
        // through its own library's handle.
        handles[i] = dlopen(names[i], RTLD_LAZY | RTLD_LOCAL);
        if (handles[i] == nullptr) why = dlerror();
    }
    // The slot's type comes from the library's header, but nothing ties it to the symbol's name: a
    // mismatched pair would still compile and call the wrong function.
    auto bind = [&](int library, auto& slot, const char* symbol) {
        if (!why.empty()) return;
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handles[library], symbol));
        if (slot == nullptr) why = std::string(names[library]) + " lacks " + symbol;
    };
    bind(0, lib.context_new, "xkb_context_new");
    bind(0, lib.context_unref, "xkb_context_unref");
    bind(0, lib.keymap_unref, "xkb_keymap_unref");
    bind(0, lib.keymap_key_get_syms_by_level, "xkb_keymap_key_get_syms_by_level");
    bind(0, lib.state_new, "xkb_state_new");
    bind(0, lib.state_unref, "xkb_state_unref");
    bind(0, lib.state_update_mask, "xkb_state_update_mask");
    bind(0, lib.state_key_get_layout, "xkb_state_key_get_layout");
    bind(0, lib.state_key_get_one_sym, "xkb_state_key_get_one_sym");
    bind(0, lib.state_key_get_utf8, "xkb_state_key_get_utf8");
    bind(0, lib.state_mod_name_is_active, "xkb_state_mod_name_is_active");
    bind(0, lib.compose_table_new_from_locale, "xkb_compose_table_new_from_locale");
    bind(0, lib.compose_table_unref, "xkb_compose_table_unref");
    bind(0, lib.compose_state_new, "xkb_compose_state_new");
    bind(0, lib.compose_state_unref, "xkb_compose_state_unref");
    bind(0, lib.compose_state_feed, "xkb_compose_state_feed");
    bind(0, lib.compose_state_get_status, "xkb_compose_state_get_status");
    bind(0, lib.compose_state_get_utf8, "xkb_compose_state_get_utf8");
    bind(0, lib.compose_state_reset, "xkb_compose_state_reset");
    bind(1, lib.setup_xkb_extension, "xkb_x11_setup_xkb_extension");
    bind(1, lib.get_core_keyboard_device_id, "xkb_x11_get_core_keyboard_device_id");
    bind(1, lib.keymap_new_from_device, "xkb_x11_keymap_new_from_device");
    bind(1, lib.state_new_from_device, "xkb_x11_state_new_from_device");
    bind(2, lib.select_events_aux, "xcb_xkb_select_events_aux");
    bind(2, lib.per_client_flags, "xcb_xkb_per_client_flags");
    // The handles stay open on success, because the table points into the libraries.
    if (why.empty()) return &lib;
    // Handles after the first failed dlopen are still null.
    for (void* handle : handles) {
        if (handle != nullptr) dlclose(handle);
    }
    std::fprintf(stderr, "horovane: no keyboard input: %s\n", why.c_str());
    return nullptr;
}

}  // namespace

const KeyboardLibrary* keyboard_library() {
    static const KeyboardLibrary* library = open_keyboard_library();
    return library;
}

}  // namespace platform::host::x11
