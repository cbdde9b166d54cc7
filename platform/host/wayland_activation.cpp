// xdg-activation: a token asked for with what the compositor needs to trust it (the latest
// input's serial and seat, the focused surface), then the surface activated with it.
#include "platform/host/wayland_activation.h"

#include <wayland-client.h>

#include <algorithm>

#include "xdg-activation-v1-client-protocol.h"

namespace platform::host::wayland {

// A friend of the class, so the C callback can reach the private on_done(); data is the object
// that activate() registered.
struct ActivationListeners {
    static void done(void* data, xdg_activation_token_v1* token, const char* name) {
        static_cast<WaylandActivation*>(data)->on_done(token, name);
    }
    // Static because libwayland keeps the pointer to the listener, not a copy, for as long as the
    // token lives.
    static constexpr xdg_activation_token_v1_listener listener{done};
};

WaylandActivation::WaylandActivation(xdg_activation_v1* activation, wl_seat* seat)
    : activation_(activation), seat_(seat) {}

// Tokens still waiting carry this object as their listener data, so they must go before it does.
WaylandActivation::~WaylandActivation() {
    for (const Request& request : waiting_) xdg_activation_token_v1_destroy(request.token);
}

void WaylandActivation::activate(wl_surface* surface, uint32_t serial, wl_surface* focused) {
    if (activation_ == nullptr || surface == nullptr) return;
    xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation_);
    xdg_activation_token_v1_add_listener(token, &ActivationListeners::listener, this);
    // Both hints are optional, but must precede the commit, which ends the token's setup.
    if (serial != 0 && seat_ != nullptr) xdg_activation_token_v1_set_serial(token, serial, seat_);
    if (focused != nullptr) xdg_activation_token_v1_set_surface(token, focused);
    xdg_activation_token_v1_commit(token);
    // Repeated calls for one surface each add an entry, and each is answered by its own token.
    waiting_.push_back({token, surface});
}

void WaylandActivation::forget_surface(wl_surface* surface) {
    // Matches the surface to be raised, not the focused one, and drops every entry for it, so
    // on_done() never activates a destroyed surface.
    std::erase_if(waiting_, [&](const Request& request) {
        if (request.surface != surface) return false;
        xdg_activation_token_v1_destroy(request.token);
        return true;
    });
}

void WaylandActivation::on_done(xdg_activation_token_v1* token, const char* name) {
    const auto found = std::find_if(waiting_.begin(), waiting_.end(),
                                    [&](const Request& request) { return request.token == token; });
    if (found == waiting_.end()) return;
    // The name is only valid during this callback, so it is used at once; activation_ cannot be
    // null here, as activate() queues nothing without it.
    xdg_activation_v1_activate(activation_, name, found->surface);
    xdg_activation_token_v1_destroy(token);
    waiting_.erase(found);
}

}  // namespace platform::host::wayland
