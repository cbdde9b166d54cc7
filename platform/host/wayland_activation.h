// Asking the compositor to bring a surface forward (xdg-activation, where offered): an alarm
// box shown while the user works in another program. With the serial of the user's latest
// input and the surface that has the focus the compositor may activate it; without them it
// usually marks the surface as wanting attention instead. The host binds the globals and
// dispatches the events.
#pragma once

#include <cstdint>
#include <vector>

struct wl_seat;
struct wl_surface;
struct xdg_activation_token_v1;
struct xdg_activation_v1;

namespace platform::host::wayland {

class WaylandActivation {
public:
    // A null activation global (none offered) makes every call do nothing.
    WaylandActivation(xdg_activation_v1* activation, wl_seat* seat);
    ~WaylandActivation();
    WaylandActivation(const WaylandActivation&) = delete;
    WaylandActivation& operator=(const WaylandActivation&) = delete;

    // Asks for the surface; serial is that of the latest input event (0: none) and focused
    // the surface that has the keyboard focus (null: none of ours). The request goes out when
    // the compositor hands back its token.
    void activate(wl_surface* surface, uint32_t serial, wl_surface* focused);
    // The surface is about to be destroyed: its requests still waiting for a token go.
    void forget_surface(wl_surface* surface);

private:
    friend struct ActivationListeners;

    struct Request {
        xdg_activation_token_v1* token = nullptr;
        wl_surface* surface = nullptr;
    };

    void on_done(xdg_activation_token_v1* token, const char* name);

    xdg_activation_v1* activation_ = nullptr;
    wl_seat* seat_ = nullptr;
    std::vector<Request> waiting_;  // tokens asked for and not yet handed back
};

}  // namespace platform::host::wayland
