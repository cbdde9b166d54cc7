// A client of the tests' compositor as the Wayland host is one: the globals bound from the
// registry, the keyboard's latest serial and focused surface followed.
#pragma once

#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <vector>

#include "tests/support/mock_compositor.h"
#include "text-input-unstable-v3-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"

namespace testing_support {

// The keyboard as the host follows it: the latest input event's serial and the surface that
// has the focus.
struct KeyboardFocus {
    // Registers this object's address as the listener data, so the object must stay where it is
    // for as long as the keyboard proxy lives.
    void follow(wl_keyboard* keyboard) { wl_keyboard_add_listener(keyboard, &listener, this); }

    // Stays 0 until the first enter or key event; leave and modifiers carry serials too, but those
    // are not kept.
    uint32_t serial = 0;
    wl_surface* focus = nullptr;

private:
    static KeyboardFocus* self(void* data) { return static_cast<KeyboardFocus*>(data); }
    // The descriptor passed with the event belongs to the receiver, so it would leak if it were
    // not closed here.
    static void keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
    static void enter(void* data, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array*) {
        self(data)->serial = serial;
        self(data)->focus = surface;
    }
    static void leave(void* data, wl_keyboard*, uint32_t, wl_surface*) { self(data)->focus = nullptr; }
    static void key(void* data, wl_keyboard*, uint32_t serial, uint32_t, uint32_t, uint32_t) {
        self(data)->serial = serial;
    }
    static void modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void repeat_info(void*, wl_keyboard*, int32_t, int32_t) {}
    // Entries stand in the protocol's event order, and libwayland keeps a pointer to the table,
    // hence static storage. Unused events still need a function, since libwayland aborts on a null
    // entry.
    static constexpr wl_keyboard_listener listener{keymap, enter, leave, key, modifiers, repeat_info};
};

// Connects to the mock compositor, binds the globals it advertises and owns the resulting proxies
// until destruction. Registry events fill the public pointers during the constructor's first round
// trip, and a global that is not advertised leaves its pointer null. Keyboard events then update
// the focus state whenever a round trip dispatches them.
class WaylandTestClient {
public:
    explicit WaylandTestClient(MockCompositor& compositor) : display(compositor.connect()) {
        registry_ = wl_display_get_registry(display);
        wl_registry_add_listener(registry_, &registry_listener, this);
        wl_display_roundtrip(display);
        if (seat != nullptr) {
            keyboard_ = wl_seat_get_keyboard(seat);
            keyboard.follow(keyboard_);
        }
        // A second trip is needed because the binds and the keyboard request were only queued
        // after the first one's answers.
        wl_display_roundtrip(display);
    }
    ~WaylandTestClient() {
        for (wl_surface* surface : surfaces_) wl_surface_destroy(surface);
        if (keyboard_) wl_keyboard_destroy(keyboard_);
        if (activation) xdg_activation_v1_destroy(activation);
        if (text_input_manager) zwp_text_input_manager_v3_destroy(text_input_manager);
        if (data_device_manager) wl_data_device_manager_destroy(data_device_manager);
        if (seat) wl_seat_destroy(seat);
        if (compositor) wl_compositor_destroy(compositor);
        wl_registry_destroy(registry_);
        // Flushes the destroy requests and lets the compositor handle them before the connection
        // closes.
        wl_display_roundtrip(display);
        wl_display_disconnect(display);
    }
    // The listeners hold this object's address, and a copy would destroy the same proxies twice.
    WaylandTestClient(const WaylandTestClient&) = delete;
    WaylandTestClient& operator=(const WaylandTestClient&) = delete;

    // Needs the compositor global bound. The surface remains owned by this client, and the round
    // trip means the compositor knows it before the caller uses it.
    wl_surface* create_surface() {
        surfaces_.push_back(wl_compositor_create_surface(compositor));
        wl_display_roundtrip(display);
        return surfaces_.back();
    }
    // What the host's loop does: sends what is queued and dispatches what the compositor
    // answered.
    void roundtrip() { wl_display_roundtrip(display); }

    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_seat* seat = nullptr;
    wl_data_device_manager* data_device_manager = nullptr;
    zwp_text_input_manager_v3* text_input_manager = nullptr;
    xdg_activation_v1* activation = nullptr;
    KeyboardFocus keyboard;

private:
    // The cast is unchecked, so Proxy has to match the interface passed.
    template <typename Proxy>
    void bind(Proxy** proxy, uint32_t name, const wl_interface* interface, uint32_t version) {
        *proxy = static_cast<Proxy*>(wl_registry_bind(registry_, name, interface, version));
    }
    static void global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version) {
        auto* self = static_cast<WaylandTestClient*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
            self->bind(&self->compositor, name, &wl_compositor_interface, 4);
        } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
            // Takes the lower of the advertised version and 5: 3 stays 3, 7 becomes 5. Binding
            // above the advertised version is a protocol error.
            self->bind(&self->seat, name, &wl_seat_interface, version < 5 ? version : 5);
        } else if (std::strcmp(interface, wl_data_device_manager_interface.name) == 0) {
            self->bind(&self->data_device_manager, name, &wl_data_device_manager_interface, 3);
        } else if (std::strcmp(interface, zwp_text_input_manager_v3_interface.name) == 0) {
            self->bind(&self->text_input_manager, name, &zwp_text_input_manager_v3_interface, 1);
        } else if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0) {
            self->bind(&self->activation, name, &xdg_activation_v1_interface, 1);
        }
    }
    static void global_remove(void*, wl_registry*, uint32_t) {}
    static constexpr wl_registry_listener registry_listener{global, global_remove};

    wl_registry* registry_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    std::vector<wl_surface*> surfaces_;
};

}  // namespace testing_support
