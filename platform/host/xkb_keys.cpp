/*
 * Turns X key codes into virtual keys and typed UTF-8 text, calling xkbcommon only through the
 * table passed in. Virtual-key lookup only reads the keyboard state, while typed_text also
 * advances the compose state, so feed it each key press once.
 */
#include "platform/host/xkb_keys.h"

#include <cstdlib>

#include "platform/host/key_codes.h"

namespace platform::host {

namespace {

// Bytes from 0x80 up pass, keeping multi-byte UTF-8 whole; Ctrl+A's 0x01 gives an empty string.
std::string printable(const char* utf8) {
    std::string out;
    for (const char* p = utf8; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != 0x7F) out += *p;
    }
    return out;
}

}  // namespace

int xkb_virtual_key(const XkbFunctions& kb, xkb_keymap* keymap, xkb_state* state, xkb_keycode_t code) {
    const xkb_layout_index_t layout = kb.state_key_get_layout(state, code);
    const xkb_keysym_t* syms = nullptr;
    // Level 0 is the unshifted symbol, so Shift does not change the base.
    const int n =
        kb.keymap_key_get_syms_by_level(keymap, code, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &syms);
    const xkb_keysym_t base = n > 0 ? syms[0] : XKB_KEY_NoSymbol;
    const int virtual_key = virtual_key_from_keysym(base, kb.state_key_get_one_sym(state, code));
    // X key codes are evdev codes plus 8: 38 becomes position 30.
    return virtual_key != 0 ? virtual_key : virtual_key_from_position(static_cast<int>(code) - 8);
}

xkb_compose_table* load_compose_table(const XkbFunctions& kb, xkb_context* context) {
    const char* locale = std::getenv("LC_ALL");
    // A variable set but empty counts as unset.
    if (locale == nullptr || *locale == '\0') locale = std::getenv("LC_CTYPE");
    if (locale == nullptr || *locale == '\0') locale = std::getenv("LANG");
    if (locale == nullptr || *locale == '\0') locale = "C";
    return kb.compose_table_new_from_locale(context, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
}

std::string typed_text(const XkbFunctions& kb, xkb_state* state, xkb_compose_state* compose, xkb_keycode_t code) {
    char buffer[64] = {};
    // Modifier keys are ignored by the feed, so Shift within a sequence leaves it pending.
    if (compose != nullptr &&
        kb.compose_state_feed(compose, kb.state_key_get_one_sym(state, code)) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (kb.compose_state_get_status(compose)) {
            case XKB_COMPOSE_COMPOSING: return {};
            case XKB_COMPOSE_COMPOSED:
                kb.compose_state_get_utf8(compose, buffer, sizeof buffer);
                // Reset only after reading, since it discards the composed text.
                kb.compose_state_reset(compose);
                return printable(buffer);
            case XKB_COMPOSE_CANCELLED: kb.compose_state_reset(compose); return {};
            case XKB_COMPOSE_NOTHING: break;
        }
    }
    kb.state_key_get_utf8(state, code, buffer, sizeof buffer);
    return printable(buffer);
}

}  // namespace platform::host
