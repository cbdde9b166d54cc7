// The keyboard through xkbcommon, loaded at the first key: the keymap follows the server's,
// the compose table is loaded at the first key press.
#include "platform/host/x11_host_impl.h"

#include <sys/uio.h>
#include <xcb/xcbext.h>

#include <cstdio>

#include "platform/host/key_codes.h"
#include "platform/host/xkb_keys.h"

namespace platform::host::x11 {

xcb_extension_t keyboard_extension = {"XKEYBOARD", 0};

// Announced at start, by hand (its library comes later): the server then puts the keyboard
// group into every input event's state field, as an extension-aware client gets it. Without
// it a second layout shows there as a modifier, and the first key would type the wrong
// character. The answer is not needed.
void X11Host::use_keyboard_extension() {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c_, &keyboard_extension);
    if (extension == nullptr || !extension->present) return;
    static const xcb_protocol_request_t request = {2, &keyboard_extension, XCB_XKB_USE_EXTENSION, 0};
    xcb_xkb_use_extension_request_t body{};
    body.wantedMajor = XKB_X11_MIN_MAJOR_XKB_VERSION;
    body.wantedMinor = XKB_X11_MIN_MINOR_XKB_VERSION;
    iovec parts[4] = {};
    parts[2].iov_base = &body;
    parts[2].iov_len = sizeof body;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = -parts[2].iov_len & 3;
    const unsigned int sequence = xcb_send_request(c_, XCB_REQUEST_CHECKED, parts + 2, &request);
    if (sequence != 0) xcb_discard_reply(c_, sequence);
}

// At the first key: the libraries, the server's reports of keymap and state changes, then
// the keymap and the state as they are now (asked after the reports, so none is missed).
bool X11Host::load_keyboard() {
    keyboard_tried_ = true;
    const KeyboardLibrary* kb = keyboard_library();
    if (kb == nullptr || lost()) return false;
    uint16_t major = 0, minor = 0;
    uint8_t base_error = 0;
    if (kb->setup_xkb_extension(c_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &xkb_event_,
                                &base_error) == 0) {
        std::fprintf(stderr, "horovane: no keyboard input: the X server has no keyboard extension\n");
        xkb_event_ = 0;
        return false;
    }
    keyboard_device_ = kb->get_core_keyboard_device_id(c_);
    xkb_ = keyboard_device_ >= 0 ? kb->context_new(XKB_CONTEXT_NO_FLAGS) : nullptr;
    if (xkb_ == nullptr) {
        xkb_event_ = 0;
        return false;
    }
    kb_ = kb;
    constexpr uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY |
                                XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr uint16_t map_parts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                   XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                   XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                   XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    constexpr uint16_t state_parts = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
                                     XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                                     XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = state_parts;
    details.stateDetails = state_parts;
    const auto device = static_cast<xcb_xkb_device_spec_t>(keyboard_device_);
    kb_->select_events_aux(c_, device, events, 0, 0, map_parts, map_parts, &details);
    // A held key repeats as presses alone, so a repeat is told from a new press.
    xcb_discard_reply(c_, kb_->per_client_flags(c_, device, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                                XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0)
                              .sequence);
    keymap_stale_ = true;
    keys_by_event_state_ = true;
    return true;
}

void X11Host::release_keyboard() {
    if (kb_ == nullptr) return;
    if (compose_state_ != nullptr) kb_->compose_state_unref(compose_state_);
    if (compose_table_ != nullptr) kb_->compose_table_unref(compose_table_);
    if (event_state_ != nullptr) kb_->state_unref(event_state_);
    if (key_state_ != nullptr) kb_->state_unref(key_state_);
    if (keymap_ != nullptr) kb_->keymap_unref(keymap_);
    if (xkb_ != nullptr) kb_->context_unref(xkb_);
    compose_state_ = nullptr;
    compose_table_ = nullptr;
    event_state_ = nullptr;
    key_state_ = nullptr;
    keymap_ = nullptr;
    xkb_ = nullptr;
}

bool X11Host::ensure_keymap() {
    if (!keymap_stale_) return key_state_ != nullptr;
    keymap_stale_ = false;
    if (kb_ == nullptr || lost()) return false;
    xkb_keymap* keymap = kb_->keymap_new_from_device(xkb_, c_, keyboard_device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr) return key_state_ != nullptr;
    xkb_state* state = kb_->state_new_from_device(keymap, c_, keyboard_device_);
    xkb_state* scratch = state != nullptr ? kb_->state_new(keymap) : nullptr;
    if (scratch == nullptr) {
        if (state != nullptr) kb_->state_unref(state);
        kb_->keymap_unref(keymap);
        return key_state_ != nullptr;
    }
    if (event_state_ != nullptr) kb_->state_unref(event_state_);
    if (key_state_ != nullptr) kb_->state_unref(key_state_);
    if (keymap_ != nullptr) kb_->keymap_unref(keymap_);
    keymap_ = keymap;
    key_state_ = state;
    event_state_ = scratch;
    return true;
}

// The compose table is large and only a typing user needs it: loaded at the first key.
void X11Host::ensure_compose() {
    if (compose_tried_ || kb_ == nullptr) return;
    compose_tried_ = true;
    compose_table_ = load_compose_table(*kb_, xkb_);
    if (compose_table_ != nullptr) {
        compose_state_ = kb_->compose_state_new(compose_table_, XKB_COMPOSE_STATE_NO_FLAGS);
    }
}

int X11Host::virtual_key_of(xkb_state* state, xcb_keycode_t code) {
    return xkb_virtual_key(*kb_, keymap_, state, code);
}

void X11Host::translate_key(const xcb_key_press_event_t& key, bool press, bool from_input_method) {
    last_time_ = key.time;
    input_state_ = key.state;
    // While a text field has the focus its keys go to the input method first.
    if (!from_input_method && input_method_ && input_method_->take_key(key)) return;
    if (!keyboard_tried_) load_keyboard();
    if (!ensure_keymap()) return;
    xkb_state* state = key_state_;
    if (keys_by_event_state_) {
        // The modifiers and the group as the server had them at this key.
        kb_->state_update_mask(event_state_, key.state & 0xFF, 0, 0, 0, 0,
                               static_cast<xkb_layout_index_t>((key.state >> 13) & 3));
        state = event_state_;
    }
    const xcb_keycode_t code = key.detail;
    const int virtual_key = virtual_key_of(state, code);
    const bool repeat = press && keys_down_.test(code);
    keys_down_.set(code, press);
    std::string text;
    if (press) {
        ensure_compose();
        text = typed_text(*kb_, state, compose_state_, code);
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
    if (kb_ == nullptr || header->device != keyboard_device_) return;
    switch (header->xkb_type) {
        case XCB_XKB_NEW_KEYBOARD_NOTIFY:
        case XCB_XKB_MAP_NOTIFY: keymap_stale_ = true; return;
        case XCB_XKB_STATE_NOTIFY: {
            if (key_state_ == nullptr) return;
            const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(raw);
            kb_->state_update_mask(key_state_, state->baseMods, state->latchedMods, state->lockedMods,
                                   static_cast<xkb_layout_index_t>(state->baseGroup),
                                   static_cast<xkb_layout_index_t>(state->latchedGroup),
                                   static_cast<xkb_layout_index_t>(state->lockedGroup));
            // From here on the reports tell every change: the keys that follow go by them.
            keys_by_event_state_ = false;
            return;
        }
        default: return;
    }
}

// Shift, Ctrl and Alt as the last input event's state field had them: before the first key
// (or without the keyboard's libraries) nothing else tells them.
bool X11Host::modifier_down(int virtual_key) {
    const uint16_t mask = virtual_key == 0x10   ? XCB_MOD_MASK_SHIFT
                          : virtual_key == 0x11 ? XCB_MOD_MASK_CONTROL
                          : virtual_key == 0x12 ? XCB_MOD_MASK_1
                                                : 0;
    return (input_state_ & mask) != 0;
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
    if (!ensure_keymap()) return modifier_down(virtual_key);
    const char* modifier = virtual_key == 0x10   ? XKB_MOD_NAME_SHIFT
                           : virtual_key == 0x11 ? XKB_MOD_NAME_CTRL
                           : virtual_key == 0x12 ? XKB_MOD_NAME_ALT
                                                 : nullptr;
    if (modifier != nullptr &&
        kb_->state_mod_name_is_active(key_state_, modifier, XKB_STATE_MODS_DEPRESSED) > 0) {
        return true;
    }
    for (int code = 8; code < 256; ++code) {
        if (keys_down_.test(static_cast<size_t>(code)) &&
            virtual_key_of(key_state_, static_cast<xcb_keycode_t>(code)) == virtual_key) {
            return true;
        }
    }
    return false;
}

// The input method is opened when a text field takes the focus and none is open, and only
// when XMODIFIERS names one; without it, or without its server, keys are typed as before.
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
    if (!input_method_) {
        input_method_retry_us_ = now + input_method_retry_interval_us;
        input_method_arrivals_.watch(c_, root_);
    }
    xcb_flush(c_);
    return input_method_.get();
}

// Dropping the object closes the connection; the server drops the contexts with it.
void X11Host::close_input_method() {
    input_method_.reset();
    if (!lost()) xcb_flush(c_);
}

// At each wake-up, before the host waits again: no timer of its own. Not while a field has
// the focus, nor while the server may hold the start of a word.
void X11Host::close_idle_input_method() {
    if (!input_method_) return;
    const bool idle = !input_method_->has_text_focus() && !input_method_->composing() &&
                      monotonic_now_us() - text_focus_left_us_ >= options_.input_method_idle_us;
    if (idle || input_method_->broken()) close_input_method();
}

void X11Host::set_text_input(WindowId window, bool active, const Rect& caret) {
    if (!active) {
        if (input_method_) input_method_->blur();
        text_focus_left_us_ = monotonic_now_us();
    } else if (InputMethod* im = input_method_for_text(); im != nullptr && find(window) != nullptr) {
        const Rect spot = device(caret);
        im->move_spot(window, spot.left, spot.bottom);
        im->focus(window);
    }
    if (!lost()) xcb_flush(c_);
}

}  // namespace platform::host::x11
