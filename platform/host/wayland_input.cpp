// The seat: the pointer in window coordinates (a surface's logical pixels are the runtime's),
// and the keyboard through the keymap the compositor sends, with the key repeat a Wayland
// client makes itself from the compositor's rate and delay.
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>

#include "platform/host/key_codes.h"
#include "platform/host/wayland_host_impl.h"

namespace platform::host::wayland {

namespace {

// Each listener turns its data pointer back into the WaylandHost and calls the method that keeps
// the seat's state: which surface has the pointer or keyboard, what is held down, and the latest
// serials. Those methods look up the window by its surface and queue an Event for it. A key goes
// further: its code is put through the compiled keymap to get a virtual key and text, and a held
// key is armed to come round again through repeat_due. The keymap is compiled late, by
// ensure_keymap, so code that reads key_state_ either calls that first or copes with null.
WaylandHost& host_of(void* data) { return *static_cast<WaylandHost*>(data); }

void on_pointer_enter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    host_of(data).pointer_enter(serial, surface, x, y);
}
void on_pointer_leave(void* data, wl_pointer*, uint32_t, wl_surface* surface) { host_of(data).pointer_leave(surface); }
void on_pointer_motion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    host_of(data).pointer_motion(x, y);
}
void on_pointer_button(void* data, wl_pointer*, uint32_t serial, uint32_t, uint32_t button, uint32_t state) {
    host_of(data).pointer_button(serial, button, state);
}
// Scrolling is dropped, but the handlers must exist: libwayland aborts the program when an event
// arrives whose listener entry is null.
void on_pointer_axis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void on_pointer_frame(void*, wl_pointer*) {}
void on_pointer_axis_source(void*, wl_pointer*, uint32_t) {}
void on_pointer_axis_stop(void*, wl_pointer*, uint32_t, uint32_t) {}
void on_pointer_axis_discrete(void*, wl_pointer*, uint32_t, int32_t) {}
void on_pointer_axis_value120(void*, wl_pointer*, uint32_t, int32_t) {}

// The entries stand in the protocol's event order, since libwayland picks a handler by the event's
// number. It keeps the pointer to this table and not a copy, so the table must outlive the
// wl_pointer.
constexpr wl_pointer_listener pointer_listener = {
    on_pointer_enter, on_pointer_leave,       on_pointer_motion,    on_pointer_button,        on_pointer_axis,
    on_pointer_frame, on_pointer_axis_source, on_pointer_axis_stop, on_pointer_axis_discrete, on_pointer_axis_value120,
};

void on_keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    host_of(data).keyboard_keymap(format, fd, size);
}
void on_keyboard_enter(void* data, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array* keys) {
    host_of(data).keyboard_enter(serial, surface, keys);
}
void on_keyboard_leave(void* data, wl_keyboard*, uint32_t, wl_surface*) { host_of(data).keyboard_leave(); }
void on_key(void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t key, uint32_t state) {
    host_of(data).keyboard_key(serial, key, state);
}
void on_modifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                  uint32_t group) {
    host_of(data).keyboard_modifiers(depressed, latched, locked, group);
}
void on_repeat_info(void* data, wl_keyboard*, int32_t rate, int32_t delay) {
    host_of(data).keyboard_repeat_info(rate, delay);
}

constexpr wl_keyboard_listener keyboard_listener = {on_keymap,    on_keyboard_enter, on_keyboard_leave,
                                                    on_key,       on_modifiers,      on_repeat_info};

// xkbcommon is linked into this host's module: the table holds its own functions.
constexpr XkbFunctions linked_xkb = {
    xkb_context_new,
    xkb_context_unref,
    xkb_keymap_unref,
    xkb_keymap_key_get_syms_by_level,
    xkb_state_new,
    xkb_state_unref,
    xkb_state_update_mask,
    xkb_state_key_get_layout,
    xkb_state_key_get_one_sym,
    xkb_state_key_get_utf8,
    xkb_state_mod_name_is_active,
    xkb_compose_table_new_from_locale,
    xkb_compose_table_unref,
    xkb_compose_state_new,
    xkb_compose_state_unref,
    xkb_compose_state_feed,
    xkb_compose_state_get_status,
    xkb_compose_state_get_utf8,
    xkb_compose_state_reset,
};

int floor_fixed(wl_fixed_t value) { return static_cast<int>(std::floor(wl_fixed_to_double(value))); }

}  // namespace

// The event states the whole set of capabilities each time and may come again, so an object is
// made only when there is none yet and released only when its capability has gone.
void WaylandHost::seat_capabilities(uint32_t capabilities) {
    const bool has_pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool has_keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
    if (has_pointer && pointer_ == nullptr) {
        pointer_ = wl_seat_get_pointer(seat_);
        wl_pointer_add_listener(pointer_, &pointer_listener, this);
    } else if (!has_pointer && pointer_ != nullptr) {
        wl_pointer_release(pointer_);
        pointer_ = nullptr;
        // No leave event can come from a released pointer, so the surface is forgotten here.
        pointer_surface_ = nullptr;
    }
    if (has_keyboard && keyboard_ == nullptr) {
        keyboard_ = wl_seat_get_keyboard(seat_);
        wl_keyboard_add_listener(keyboard_, &keyboard_listener, this);
    } else if (!has_keyboard && keyboard_ != nullptr) {
        wl_keyboard_release(keyboard_);
        keyboard_ = nullptr;
        keyboard_surface_ = nullptr;
        // The release of a held key would never arrive now, so its repeat has to be stopped here
        // or it would run on.
        repeat_code_ = 0;
        repeat_due_us_ = -1;
    }
}

void WaylandHost::pointer_enter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    // Set before pointer_motion, which finds the window through it. The enter event carries the
    // position itself, so it is passed on as a first mouse_move.
    pointer_surface_ = surface;
    // The protocol takes a cursor only with the serial of the latest enter, so it is set on each
    // arrival.
    show_cursor(serial);
    pointer_motion(x, y);
}

void WaylandHost::pointer_leave(wl_surface* surface) {
    // A leave for a surface other than the current one changes nothing.
    if (pointer_surface_ != surface) return;
    pointer_surface_ = nullptr;
    pointer_left_us_ = monotonic_now_us();
}

void WaylandHost::pointer_motion(wl_fixed_t x, wl_fixed_t y) {
    HostWindow* w = find(pointer_surface_);
    if (w == nullptr) return;
    pointer_at_ = {floor_fixed(x), floor_fixed(y)};
    Event& e = push(EventKind::mouse_move, w->id);
    e.x = pointer_at_.x;
    e.y = pointer_at_.y;
    take_modifiers(e);
}

void WaylandHost::pointer_button(uint32_t serial, uint32_t button, uint32_t state) {
    // Noted before the button is looked at, so a side button, which queues no event, still counts
    // as the latest input.
    input_serial_ = serial;
    HostWindow* w = find(pointer_surface_);
    MouseButton which;
    uint32_t bit;
    switch (button) {
        case BTN_LEFT: which = MouseButton::left, bit = 1; break;
        case BTN_RIGHT: which = MouseButton::right, bit = 2; break;
        case BTN_MIDDLE: which = MouseButton::middle, bit = 4; break;
        default: return;
    }
    const bool press = state == WL_POINTER_BUTTON_STATE_PRESSED;
    // Kept even when no window of ours is found, so a release is not lost: with left and right
    // held the mask is 3, and letting go of left makes it 2.
    buttons_down_ = press ? buttons_down_ | bit : buttons_down_ & ~bit;
    if (w == nullptr) return;
    if (press) {
        // Only a press over one of our windows replaces these, so button_serial_ and the window
        // stay from a press that window really had.
        press_serial_ = serial;
        button_serial_ = serial;
        press_window_ = w->id;
    }
    Event& e = push(press ? EventKind::button_down : EventKind::button_up, w->id);
    e.button = which;
    e.x = pointer_at_.x;
    e.y = pointer_at_.y;
    take_modifiers(e);
}

// The compositor sends its keymap as the seat is bound; compiling it costs a few hundred KB
// that a clock nobody types into never needs, so it waits for the first key or modifier.
void WaylandHost::keyboard_keymap(uint32_t format, int fd, uint32_t size) {
    // The descriptor belongs to this method: each path closes it or stores it. A size of 0 is
    // refused here because ensure_keymap maps the size and then takes one off it.
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
        close(fd);
        return;
    }
    // A keymap still waiting is superseded without ever being compiled.
    if (keymap_fd_ >= 0) close(keymap_fd_);
    keymap_fd_ = fd;
    keymap_size_ = size;
}

// The keymap waiting, compiled; one that does not compile keeps the one before.
bool WaylandHost::ensure_keymap() {
    // With nothing waiting, the answer is whether an earlier keymap is in use. Callers can run
    // this on each key, as it does the costly work once per keymap received.
    if (keymap_fd_ < 0) return key_state_ != nullptr;
    void* text = mmap(nullptr, keymap_size_, PROT_READ, MAP_PRIVATE, keymap_fd_, 0);
    // The mapping outlives its descriptor. Clearing the field before any failure can return means
    // that a bad keymap is not tried again at the next key.
    close(keymap_fd_);
    keymap_fd_ = -1;
    if (text == MAP_FAILED) return key_state_ != nullptr;
    kb_ = linked_xkb;
    if (xkb_ == nullptr) xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    // The size sent counts the text's closing null, which the parser must not be given, hence one
    // less.
    xkb_keymap* keymap = xkb_ == nullptr ? nullptr
                                         : xkb_keymap_new_from_buffer(xkb_, static_cast<const char*>(text),
                                                                      keymap_size_ - 1, XKB_KEYMAP_FORMAT_TEXT_V1,
                                                                      XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, keymap_size_);
    xkb_state* state = keymap != nullptr ? xkb_state_new(keymap) : nullptr;
    // The old keymap and state are let go only after this check, so a failure leaves a working
    // pair in place.
    if (state == nullptr) {
        if (keymap != nullptr) xkb_keymap_unref(keymap);
        return key_state_ != nullptr;
    }
    if (key_state_ != nullptr) xkb_state_unref(key_state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    key_state_ = state;
    // A new state starts with no modifiers, so the last ones told are put in, including those that
    // came before anything was compiled. Wayland tells one group, passed as the locked layout; the
    // depressed and latched layouts stay 0.
    xkb_state_update_mask(key_state_, modifiers_[0], modifiers_[1], modifiers_[2], 0, 0, modifiers_[3]);
    return true;
}

void WaylandHost::release_keyboard() {
    // Each pointer is nulled once its reference is dropped, so a second call does nothing.
    if (keymap_fd_ >= 0) close(keymap_fd_);
    keymap_fd_ = -1;
    if (compose_state_ != nullptr) xkb_compose_state_unref(compose_state_);
    if (compose_table_ != nullptr) xkb_compose_table_unref(compose_table_);
    if (key_state_ != nullptr) xkb_state_unref(key_state_);
    if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
    if (xkb_ != nullptr) xkb_context_unref(xkb_);
    compose_state_ = nullptr;
    compose_table_ = nullptr;
    key_state_ = nullptr;
    keymap_ = nullptr;
    xkb_ = nullptr;
}

// The compose table is large and only a typing user needs it: loaded at the first key press.
void WaylandHost::ensure_compose() {
    // Without a context the attempt is not marked as made, so a later press can still load the
    // table.
    if (compose_tried_ || xkb_ == nullptr) return;
    // Marked before loading, so a locale with no table costs one attempt and not one per key
    // press.
    compose_tried_ = true;
    compose_table_ = load_compose_table(kb_, xkb_);
    if (compose_table_ != nullptr) compose_state_ = xkb_compose_state_new(compose_table_, XKB_COMPOSE_STATE_NO_FLAGS);
}

// Keys held as the window takes the keyboard count as down, with no presses of their own.
void WaylandHost::keyboard_enter(uint32_t serial, wl_surface* surface, wl_array* keys) {
    input_serial_ = serial;
    keyboard_surface_ = surface;
    // The list sent is the full set of held keys, so whatever was recorded before is dropped.
    keys_down_.reset();
    const auto* held = static_cast<const uint32_t*>(keys->data);
    for (size_t i = 0; i < keys->size / sizeof(uint32_t); ++i) {
        // Wayland sends evdev codes and xkb counts from 8: A is 30 in evdev and 38 here. Codes
        // past the bitset are ignored.
        if (held[i] + 8 < keys_down_.size()) keys_down_.set(held[i] + 8);
    }
}

void WaylandHost::keyboard_leave() {
    keyboard_surface_ = nullptr;
    // The releases of keys still held go to whoever has the keyboard next, so nothing may stay
    // down or go on repeating.
    keys_down_.reset();
    repeat_code_ = 0;
    repeat_due_us_ = -1;
}

void WaylandHost::keyboard_key(uint32_t serial, uint32_t key, uint32_t state) {
    const uint32_t code = key + 8;
    const bool press = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    input_serial_ = serial;
    if (press) {
        press_serial_ = serial;
        if (HostWindow* w = find(keyboard_surface_)) press_window_ = w->id;
    }
    if (code < keys_down_.size()) keys_down_.set(code, press);
    // Must come before key_event and the repeat test, which both need the compiled keymap.
    ensure_keymap();
    key_event(code, press, false);
    // The newest repeating key takes over the repeat. A key that does not repeat, as Shift in
    // usual keymaps, leaves the running one alone, and so does the release of another key. With
    // the default delay of 600 ms the first repeat is due 600,000 us after the press.
    if (press && keymap_ != nullptr && repeat_rate_ > 0 && xkb_keymap_key_repeats(keymap_, code)) {
        repeat_code_ = code;
        repeat_due_us_ = monotonic_now_us() + int64_t{repeat_delay_ms_} * 1000;
    } else if (!press && code == repeat_code_) {
        repeat_code_ = 0;
        repeat_due_us_ = -1;
    }
}

void WaylandHost::keyboard_modifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group) {
    // Stored even when the method then returns early, because ensure_keymap applies these values
    // to the state it makes.
    modifiers_[0] = depressed;
    modifiers_[1] = latched;
    modifiers_[2] = locked;
    modifiers_[3] = group;
    // A modifier held (Shift with a click) needs the keymap to be told by name.
    if (key_state_ == nullptr && depressed == 0) return;
    if (!ensure_keymap()) return;
    xkb_state_update_mask(key_state_, depressed, latched, locked, 0, 0, group);
}

void WaylandHost::keyboard_repeat_info(int32_t rate, int32_t delay) {
    // Negative values count as 0. A rate of 0 keeps new presses from arming a repeat and makes
    // repeat_due return before it divides by the rate.
    repeat_rate_ = std::max(rate, 0);
    repeat_delay_ms_ = std::max(delay, 0);
}

// A held key's repeats that are due, as presses marked repeat.
void WaylandHost::repeat_due() {
    if (repeat_code_ == 0 || repeat_due_us_ < 0 || repeat_rate_ <= 0) return;
    const int64_t now = monotonic_now_us();
    const int64_t interval = 1'000'000 / repeat_rate_;
    // A wait that overslept gives one repeat, not a burst.
    if (now < repeat_due_us_) return;
    key_event(repeat_code_, true, true);
    // At 25 a second the interval is 40,000 us. Due at 1,000,000 and served at 1,005,000, the next
    // is due at 1,040,000, on schedule. Served at 1,300,000, it is due at 1,320,000: the missed
    // ones are dropped and half an interval is left before the next.
    repeat_due_us_ = std::max(repeat_due_us_ + interval, now + interval / 2);
}

void WaylandHost::key_event(uint32_t code, bool press, bool repeat) {
    // Without a keymap a code has no meaning, so the key is dropped.
    if (key_state_ == nullptr) return;
    HostWindow* w = find(keyboard_surface_);
    // With no window found the event is still queued, for window 0.
    const WindowId window = w != nullptr ? w->id : 0;
    const int virtual_key = xkb_virtual_key(kb_, keymap_, key_state_, code);
    std::string text;
    // Only presses, repeats among them, make text, so a release never loads the compose table.
    if (press) {
        ensure_compose();
        text = typed_text(kb_, key_state_, compose_state_, code);
    }
    if (virtual_key == 0) {
        // A key Windows 3.1 has no code for may still type a character.
        if (!text.empty()) push(EventKind::text, window).text = std::move(text);
        return;
    }
    Event& e = push(press ? EventKind::key_down : EventKind::key_up, window);
    e.virtual_key = virtual_key;
    // The scan code is worked out from the evdev code, so the 8 added on arrival is taken off
    // again.
    e.scan_code = scan_code_from_evdev(static_cast<int>(code) - 8);
    e.repeat = repeat;
    take_modifiers(e);
    e.text = std::move(text);
}

// What an input method committed, as text for the window it was typed into.
void WaylandHost::text_committed(wl_surface* surface, const std::string& text) {
    // Text for a surface that is no longer a window's is dropped.
    if (HostWindow* w = find(surface)) push(EventKind::text, w->id).text = text;
}

void WaylandHost::take_modifiers(Event& e) {
    if (key_state_ == nullptr) return;
    // The call gives -1 for a name the keymap lacks, so the test is for more than 0. Only
    // modifiers physically held count, not latched or locked ones. With no keymap compiled, the
    // event's flags are left as they were.
    e.shift = xkb_state_mod_name_is_active(key_state_, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_DEPRESSED) > 0;
    e.control = xkb_state_mod_name_is_active(key_state_, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_DEPRESSED) > 0;
    e.alt = xkb_state_mod_name_is_active(key_state_, XKB_MOD_NAME_ALT, XKB_STATE_MODS_DEPRESSED) > 0;
}

// From the events already read: the buttons and keys that reached our windows, and the
// modifiers, which the compositor tells the window with the keyboard.
bool WaylandHost::key_down_now(int virtual_key) {
    switch (virtual_key) {
        case 0x01: return (buttons_down_ & 1) != 0;  // VK_LBUTTON
        case 0x02: return (buttons_down_ & 2) != 0;  // VK_RBUTTON
        case 0x04: return (buttons_down_ & 4) != 0;  // VK_MBUTTON
        default: break;
    }
    // With nothing held the answer is known, and asking does not cause the keymap to be compiled.
    if (key_state_ == nullptr && modifiers_[0] == 0 && keys_down_.none()) return false;
    if (!ensure_keymap()) return false;
    const char* modifier = virtual_key == 0x10   ? XKB_MOD_NAME_SHIFT
                           : virtual_key == 0x11 ? XKB_MOD_NAME_CTRL
                           : virtual_key == 0x12 ? XKB_MOD_NAME_ALT
                                                 : nullptr;
    // The modifier state is asked first because it can show a modifier whose key is not in
    // keys_down_. If it says no, the held keys are still searched.
    if (modifier != nullptr && xkb_state_mod_name_is_active(key_state_, modifier, XKB_STATE_MODS_DEPRESSED) > 0) {
        return true;
    }
    // Held keys are kept as codes, so each is translated with the present keymap and state and
    // then compared. The search starts at 8, the lowest code an evdev key can have.
    for (uint32_t code = 8; code < keys_down_.size(); ++code) {
        if (keys_down_.test(code) && xkb_virtual_key(kb_, keymap_, key_state_, code) == virtual_key) return true;
    }
    return false;
}

}  // namespace platform::host::wayland
