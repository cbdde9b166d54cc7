// The keyboard through xkbcommon: the keymap follows the server's, the compose table is
// loaded at the first key press.
#include "platform/host/x11_host_impl.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>

#include "platform/host/x11_keys.h"

namespace platform::host::x11 {

namespace {

// Typed characters only: the control characters a key makes (Return, Backspace, Ctrl+A)
// are key presses, not text.
std::string printable(const char* utf8) {
    std::string out;
    for (const char* p = utf8; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != 0x7F) out += *p;
    }
    return out;
}

}  // namespace

bool X11Host::ensure_keymap() {
    if (!keymap_stale_) return key_state_ != nullptr;
    keymap_stale_ = false;
    if (xkb_ == nullptr || keyboard_device_ < 0) return false;
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(xkb_, c_, keyboard_device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return key_state_ != nullptr;
    xkb_state* state = xkb_x11_state_new_from_device(keymap, c_, keyboard_device_);
    if (state == nullptr) {
        xkb_keymap_unref(keymap);
        return key_state_ != nullptr;
    }
    if (key_state_ != nullptr) xkb_state_unref(key_state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    key_state_ = state;
    return true;
}

// The compose table is large and only a typing user needs it: loaded at the first key.
void X11Host::ensure_compose() {
    if (compose_tried_ || xkb_ == nullptr) return;
    compose_tried_ = true;
    const char* locale = std::getenv("LC_ALL");
    if (locale == nullptr || *locale == '\0') locale = std::getenv("LC_CTYPE");
    if (locale == nullptr || *locale == '\0') locale = std::getenv("LANG");
    if (locale == nullptr || *locale == '\0') locale = "C";
    compose_table_ = xkb_compose_table_new_from_locale(xkb_, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (compose_table_ != nullptr) compose_state_ = xkb_compose_state_new(compose_table_, XKB_COMPOSE_STATE_NO_FLAGS);
}

int X11Host::virtual_key_of(xcb_keycode_t code) {
    const xkb_layout_index_t layout = xkb_state_key_get_layout(key_state_, code);
    const xkb_keysym_t* syms = nullptr;
    const int n = xkb_keymap_key_get_syms_by_level(keymap_, code, layout == XKB_LAYOUT_INVALID ? 0 : layout, 0, &syms);
    const xkb_keysym_t base = n > 0 ? syms[0] : XKB_KEY_NoSymbol;
    const int virtual_key = virtual_key_from_keysym(base, xkb_state_key_get_one_sym(key_state_, code));
    return virtual_key != 0 ? virtual_key : virtual_key_from_position(code - 8);
}

void X11Host::translate_key(const xcb_key_press_event_t& key, bool press, bool from_input_method) {
    last_time_ = key.time;
    // While a text field has the focus its keys go to the input method first.
    if (!from_input_method && input_method_ && input_method_->take_key(key)) return;
    if (!ensure_keymap()) return;
    const xcb_keycode_t code = key.detail;
    const int virtual_key = virtual_key_of(code);
    const bool repeat = press && keys_down_.test(code);
    keys_down_.set(code, press);
    std::string text;
    if (press) {
        ensure_compose();
        const xkb_keysym_t sym = xkb_state_key_get_one_sym(key_state_, code);
        bool plain = true;
        if (compose_state_ != nullptr && xkb_compose_state_feed(compose_state_, sym) == XKB_COMPOSE_FEED_ACCEPTED) {
            switch (xkb_compose_state_get_status(compose_state_)) {
                case XKB_COMPOSE_COMPOSING: plain = false; break;
                case XKB_COMPOSE_COMPOSED: {
                    char buffer[64] = {};
                    xkb_compose_state_get_utf8(compose_state_, buffer, sizeof buffer);
                    text = printable(buffer);
                    xkb_compose_state_reset(compose_state_);
                    plain = false;
                    break;
                }
                case XKB_COMPOSE_CANCELLED:
                    xkb_compose_state_reset(compose_state_);
                    plain = false;
                    break;
                case XKB_COMPOSE_NOTHING: break;
            }
        }
        if (plain) {
            char buffer[64] = {};
            xkb_state_key_get_utf8(key_state_, code, buffer, sizeof buffer);
            text = printable(buffer);
        }
    }
    const WindowId window = find(key.event) != nullptr ? key.event : 0;
    if (virtual_key == 0) {
        // A key Windows 3.1 has no code for may still type a character.
        if (!text.empty()) {
            Event& e = pending_.emplace_back();
            e.kind = EventKind::text;
            e.window = window;
            e.text = std::move(text);
        }
        return;
    }
    Event& e = pending_.emplace_back();
    e.kind = press ? EventKind::key_down : EventKind::key_up;
    e.window = window;
    e.virtual_key = virtual_key;
    e.scan_code = scan_code_from_evdev(code - 8);
    e.repeat = repeat;
    take_modifiers(e, key.state);
    e.text = std::move(text);
}

void X11Host::translate_xkb(xcb_generic_event_t* raw) {
    struct Header {
        uint8_t response_type;
        uint8_t xkb_type;
        uint16_t sequence;
        xcb_timestamp_t time;
        uint8_t device;
    };
    const auto* header = reinterpret_cast<const Header*>(raw);
    if (header->device != keyboard_device_) return;
    switch (header->xkb_type) {
        case XCB_XKB_NEW_KEYBOARD_NOTIFY:
        case XCB_XKB_MAP_NOTIFY: keymap_stale_ = true; return;
        case XCB_XKB_STATE_NOTIFY: {
            if (key_state_ == nullptr) return;
            const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(raw);
            xkb_state_update_mask(key_state_, state->baseMods, state->latchedMods, state->lockedMods,
                                  static_cast<xkb_layout_index_t>(state->baseGroup),
                                  static_cast<xkb_layout_index_t>(state->latchedGroup),
                                  static_cast<xkb_layout_index_t>(state->lockedGroup));
            return;
        }
        default: return;
    }
}

bool X11Host::key_down_now(int virtual_key) {
    if (lost()) return false;
    // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
    if (virtual_key == 0x01 || virtual_key == 0x02 || virtual_key == 0x04) {
        auto reply = take(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
        if (!reply) return false;
        const uint16_t mask = virtual_key == 0x01   ? XCB_KEY_BUT_MASK_BUTTON_1
                              : virtual_key == 0x02 ? XCB_KEY_BUT_MASK_BUTTON_3
                                                    : XCB_KEY_BUT_MASK_BUTTON_2;
        return (reply->mask & mask) != 0;
    }
    // Keys from the events already read, with no question to the server: the presses that
    // reached our windows, and the modifiers' state, which XKB reports wherever the focus is.
    if (!ensure_keymap()) return false;
    const char* modifier = virtual_key == 0x10   ? XKB_MOD_NAME_SHIFT
                           : virtual_key == 0x11 ? XKB_MOD_NAME_CTRL
                           : virtual_key == 0x12 ? XKB_MOD_NAME_ALT
                                                 : nullptr;
    if (modifier != nullptr && xkb_state_mod_name_is_active(key_state_, modifier, XKB_STATE_MODS_DEPRESSED) > 0) {
        return true;
    }
    for (int code = 8; code < 256; ++code) {
        if (keys_down_.test(static_cast<size_t>(code)) &&
            virtual_key_of(static_cast<xcb_keycode_t>(code)) == virtual_key) {
            return true;
        }
    }
    return false;
}

// The input method is opened at the first text field that takes the focus, and only when
// XMODIFIERS names one; without it, or without its server, keys are typed as before.
InputMethod* X11Host::input_method_for_text() {
    if (input_method_ && input_method_->broken()) input_method_.reset();
    if (input_method_ || lost()) return input_method_.get();
    const std::string name = input_method_name(std::getenv("XMODIFIERS"));
    const int64_t now = monotonic_now_us();
    if (name.empty() || now < input_method_retry_us_) return nullptr;
    InputMethod::Callbacks callbacks;
    callbacks.commit = [this](xcb_window_t window, std::string text) {
        Event& e = pending_.emplace_back();
        e.kind = EventKind::text;
        e.window = find(window) != nullptr ? window : 0;
        e.text = std::move(text);
    };
    callbacks.key = [this](const xcb_key_press_event_t& key) {
        translate_key(key, (key.response_type & 0x7F) == XCB_KEY_PRESS, true);
    };
    input_method_ = InputMethod::open(c_, 0, name, std::move(callbacks));
    if (!input_method_) input_method_retry_us_ = now + input_method_retry_interval_us;
    xcb_flush(c_);
    return input_method_.get();
}

void X11Host::set_text_input(WindowId window, bool active, const Rect& caret) {
    (void)caret;  // root style: the input method places its own window
    if (!active) {
        if (input_method_) input_method_->blur();
    } else if (InputMethod* im = input_method_for_text(); im != nullptr && find(window) != nullptr) {
        im->focus(window);
    }
    if (!lost()) xcb_flush(c_);
}

}  // namespace platform::host::x11
