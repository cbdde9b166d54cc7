// The windows: xdg_toplevel surfaces (dialogs with their owner as parent) and xdg_popup
// menus, their configure events followed as the platform's own state changes. A window's
// role lives while it is shown: hiding it ends the role, showing it again starts a new one.
#include <algorithm>
#include <cstring>

#include "platform/host/wayland_host_impl.h"

namespace platform::host::wayland {

namespace {

HostWindow& window_of(void* data) { return *static_cast<HostWindow*>(data); }

void on_surface_enter(void* data, wl_surface*, wl_output* output) {
    HostWindow& w = window_of(data);
    if (std::find(w.outputs.begin(), w.outputs.end(), output) == w.outputs.end()) w.outputs.push_back(output);
    w.host->surface_outputs_changed(w);
}

void on_surface_leave(void* data, wl_surface*, wl_output* output) {
    HostWindow& w = window_of(data);
    w.outputs.erase(std::remove(w.outputs.begin(), w.outputs.end(), output), w.outputs.end());
    w.host->surface_outputs_changed(w);
}

constexpr wl_surface_listener surface_listener = {on_surface_enter, on_surface_leave};

void on_xdg_configure(void* data, xdg_surface*, uint32_t serial) {
    window_of(data).host->surface_configure(window_of(data), serial);
}

constexpr xdg_surface_listener xdg_listener = {on_xdg_configure};

void on_toplevel_configure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
    window_of(data).host->toplevel_configure(window_of(data), width, height, states);
}

void on_toplevel_close(void* data, xdg_toplevel*) { window_of(data).host->toplevel_close(window_of(data)); }
void on_toplevel_bounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void on_toplevel_capabilities(void*, xdg_toplevel*, wl_array*) {}

constexpr xdg_toplevel_listener toplevel_listener = {on_toplevel_configure, on_toplevel_close, on_toplevel_bounds,
                                                     on_toplevel_capabilities};

void on_popup_configure(void*, xdg_popup*, int32_t, int32_t, int32_t, int32_t) {}
void on_popup_done(void* data, xdg_popup*) { window_of(data).host->popup_done(window_of(data)); }
void on_popup_repositioned(void*, xdg_popup*, uint32_t) {}

constexpr xdg_popup_listener popup_listener = {on_popup_configure, on_popup_done, on_popup_repositioned};

void on_preferred_scale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
    window_of(data).host->preferred_scale(window_of(data), scale);
}

constexpr wp_fractional_scale_v1_listener fractional_listener = {on_preferred_scale};

// The edge xdg_toplevel.resize names for each way of sizing.
uint32_t resize_edge(MoveResize how) {
    switch (how) {
        case MoveResize::size_top_left: return XDG_TOPLEVEL_RESIZE_EDGE_TOP_LEFT;
        case MoveResize::size_top: return XDG_TOPLEVEL_RESIZE_EDGE_TOP;
        case MoveResize::size_top_right: return XDG_TOPLEVEL_RESIZE_EDGE_TOP_RIGHT;
        case MoveResize::size_right: return XDG_TOPLEVEL_RESIZE_EDGE_RIGHT;
        case MoveResize::size_bottom_right: return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_RIGHT;
        case MoveResize::size_bottom: return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM;
        case MoveResize::size_bottom_left: return XDG_TOPLEVEL_RESIZE_EDGE_BOTTOM_LEFT;
        case MoveResize::size_left: return XDG_TOPLEVEL_RESIZE_EDGE_LEFT;
        default: return XDG_TOPLEVEL_RESIZE_EDGE_NONE;
    }
}

}  // namespace

WindowId WaylandHost::create_window(const WindowDesc& desc) {
    if (lost()) return 0;
    const WindowId id = next_id_++;
    HostWindow& w = windows_[id];
    w.host = this;
    w.id = id;
    w.rect = desc.rect;
    w.title = desc.title;
    w.is_popup = desc.popup;
    w.owner = find(desc.owner) != nullptr ? desc.owner : 0;
    w.surface = wl_compositor_create_surface(compositor_);
    wl_surface_add_listener(w.surface, &surface_listener, &w);
    if (viewporter_ != nullptr) w.viewport = wp_viewporter_get_viewport(viewporter_, w.surface);
    if (fractional_manager_ != nullptr) {
        w.fractional = wp_fractional_scale_manager_v1_get_fractional_scale(fractional_manager_, w.surface);
        wp_fractional_scale_v1_add_listener(w.fractional, &fractional_listener, &w);
    }
    apply_scale(w);
    return id;
}

void WaylandHost::destroy_window(WindowId window) {
    HostWindow* w = find(window);
    if (w == nullptr) return;
    for (auto& [id, other] : windows_) {
        if (other.owner == window) other.owner = 0;
        if (other.popup_parent == window) hide_role(other);  // a popup lives only on its parent
    }
    hide_role(*w);
    for (Buffer& buffer : w->buffers) release_buffer(buffer);
    if (w->fractional != nullptr) wp_fractional_scale_v1_destroy(w->fractional);
    if (w->viewport != nullptr) wp_viewport_destroy(w->viewport);
    if (pointer_surface_ == w->surface) pointer_surface_ = nullptr;
    if (keyboard_surface_ == w->surface) keyboard_surface_ = nullptr;
    if (text_input_ != nullptr) text_input_->set_active(w->surface, false, {});
    if (activation_ != nullptr) activation_->forget_surface(w->surface);
    wl_surface_destroy(w->surface);
    if (press_window_ == window) press_window_ = 0;
    windows_.erase(window);
    flush();
}

// Only the size reaches the compositor, by the next buffer: where the window is stays the
// platform's own belief, and the settings keep the place it had under X.
void WaylandHost::set_window_rect(WindowId window, const Rect& rect) {
    HostWindow* w = find(window);
    if (w == nullptr) return;
    w->rect = Rect::from_size(rect.left, rect.top, std::max(rect.width(), 1), std::max(rect.height(), 1));
}

void WaylandHost::set_show_state(WindowId window, ShowState state) {
    HostWindow* w = find(window);
    if (w == nullptr || lost()) return;
    const ShowState was = w->state;
    w->state = state;
    if (state == ShowState::hidden) {
        hide_role(*w);
        flush();
        return;
    }
    if (was == ShowState::hidden) {
        if (w->is_popup) {
            show_popup(*w);
        } else {
            show_role(*w);
        }
    }
    if (w->toplevel != nullptr) {
        // The compositor's answer is awaited: the platform presents at the new state's size
        // at once, and a buffer may show it only once the configure for it has come.
        const int seen = w->configures;
        if (state == ShowState::maximized && !w->maximized) {
            xdg_toplevel_set_maximized(w->toplevel);
            await_configure(*w, seen);
        } else if (state == ShowState::normal && w->maximized) {
            xdg_toplevel_unset_maximized(w->toplevel);
            await_configure(*w, seen);
        }
        if (state == ShowState::minimized) xdg_toplevel_set_minimized(w->toplevel);
    }
    flush();
}

// The role's first configure, which a compositor sends for the first commit at once; one
// that never comes leaves the window unshown rather than the program stuck.
void WaylandHost::await_first_configure(HostWindow& w) {
    const WindowId id = w.id;
    for (int trip = 0; trip < 5 && !lost(); ++trip) {
        if (wl_display_roundtrip(display_) < 0) return;
        HostWindow* still = find(id);
        if (still == nullptr || still->configured || still->xdg == nullptr) return;
    }
}

// A few round trips at most: a compositor answers a state request with a configure.
void WaylandHost::await_configure(HostWindow& w, int seen) {
    const WindowId id = w.id;
    for (int trip = 0; trip < 3 && !lost(); ++trip) {
        if (wl_display_roundtrip(display_) < 0) return;
        HostWindow* still = find(id);
        if (still == nullptr || still->configures != seen) return;
    }
}

// Acknowledges the configure on its way if a buffer of this size fits it; false when the
// size contradicts the state acknowledged (the platform has yet to follow a resize).
bool WaylandHost::ack_for_present(HostWindow& w, int width, int height) {
    if (w.ack_pending) {
        const bool fits = !w.maximized || w.pending_width <= 0 ||
                          (width == w.pending_width && height == w.pending_height);
        if (fits) {
            xdg_surface_ack_configure(w.xdg, w.configure_serial);
            w.ack_pending = false;
            w.acked_maximized = w.maximized;
        }
    }
    if (!w.acked_maximized || w.pending_width <= 0) return true;
    return width == w.pending_width && height == w.pending_height;
}

// The role and its first configure, awaited here: the platform presents right after showing,
// and a buffer may be attached only once the configure is acknowledged.
void WaylandHost::show_role(HostWindow& w) {
    w.xdg = xdg_wm_base_get_xdg_surface(wm_base_, w.surface);
    xdg_surface_add_listener(w.xdg, &xdg_listener, &w);
    w.toplevel = xdg_surface_get_toplevel(w.xdg);
    xdg_toplevel_add_listener(w.toplevel, &toplevel_listener, &w);
    xdg_toplevel_set_app_id(w.toplevel, "horovane");
    xdg_toplevel_set_title(w.toplevel, w.title.c_str());
    if (HostWindow* owner = find(w.owner); owner != nullptr && owner->toplevel != nullptr) {
        xdg_toplevel_set_parent(w.toplevel, owner->toplevel);
    }
    if (w.state == ShowState::maximized) xdg_toplevel_set_maximized(w.toplevel);
    ask_attention(w);
    w.configured = false;
    for (Buffer& buffer : w.buffers) buffer.all_stale = true;
    wl_surface_commit(w.surface);
    await_first_configure(w);
}

// A window shown while none of ours is active (an alarm's box over another program's work)
// asks to come forward; the compositor decides, and may only mark it as wanting attention.
void WaylandHost::ask_attention(HostWindow& w) {
    if (activation_ == nullptr) return;
    for (const auto& [id, other] : windows_) {
        if (other.activated) return;
    }
    activation_->activate(w.surface, input_serial_, keyboard_surface_);
}

// A menu, placed at its point relative to the window that owns the grab (the platform's
// rectangles of both tell the offset), flipped or slid by the compositor to stay on the output.
void WaylandHost::show_popup(HostWindow& w) {
    HostWindow* parent = find(grab_window());
    if (parent == nullptr || parent->xdg == nullptr) return;
    w.popup_parent = parent->id;
    w.xdg = xdg_wm_base_get_xdg_surface(wm_base_, w.surface);
    xdg_surface_add_listener(w.xdg, &xdg_listener, &w);
    xdg_positioner* positioner = xdg_wm_base_create_positioner(wm_base_);
    xdg_positioner_set_size(positioner, w.rect.width(), w.rect.height());
    xdg_positioner_set_anchor_rect(positioner, w.rect.left - parent->rect.left, w.rect.top - parent->rect.top, 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_constraint_adjustment(
        positioner, XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_Y |
                        XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X | XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    w.popup = xdg_surface_get_popup(w.xdg, parent->xdg, positioner);
    xdg_positioner_destroy(positioner);
    xdg_popup_add_listener(w.popup, &popup_listener, &w);
    if (seat_ != nullptr && press_serial_ != 0) xdg_popup_grab(w.popup, seat_, press_serial_);
    w.configured = false;
    for (Buffer& buffer : w.buffers) buffer.all_stale = true;
    wl_surface_commit(w.surface);
    await_first_configure(w);
}

// The window that had the last press (a menu opens from a click), else the one with the
// keyboard (Alt+Space, Shift+F10); a popup may be the parent of another.
WindowId WaylandHost::grab_window() const {
    auto usable = [this](WindowId id) {
        auto it = windows_.find(id);
        return it != windows_.end() && it->second.xdg != nullptr && it->second.configured;
    };
    if (usable(press_window_)) return press_window_;
    for (const auto& [id, w] : windows_) {
        if (w.surface == keyboard_surface_ && usable(id)) return id;
    }
    // Opened from a program's own doing (no press): the active window, else the newest.
    for (const auto& [id, w] : windows_) {
        if (w.toplevel != nullptr && w.activated && usable(id)) return id;
    }
    WindowId newest = 0;
    for (const auto& [id, w] : windows_) {
        if (w.toplevel != nullptr && usable(id)) newest = id;
    }
    return newest;
}

void WaylandHost::hide_role(HostWindow& w) {
    if (w.popup != nullptr) xdg_popup_destroy(w.popup);
    if (w.toplevel != nullptr) xdg_toplevel_destroy(w.toplevel);
    if (w.xdg != nullptr) xdg_surface_destroy(w.xdg);
    w.popup = nullptr;
    w.toplevel = nullptr;
    w.xdg = nullptr;
    w.popup_parent = 0;
    w.configured = false;
    w.ack_pending = false;
    w.maximized = false;
    w.acked_maximized = false;
    w.activated = false;
    wl_surface_attach(w.surface, nullptr, 0, 0);
    wl_surface_commit(w.surface);
    for (Buffer& buffer : w.buffers) buffer.all_stale = true;
}

void WaylandHost::set_title(WindowId window, const std::string& title) {
    HostWindow* w = find(window);
    if (w == nullptr || w->title == title) return;
    w->title = title;
    if (w->toplevel != nullptr) {
        xdg_toplevel_set_title(w->toplevel, title.c_str());
        flush();
    }
}

// xdg-shell has no modal state for a client to set: the parent keeps the dialog above it,
// and the platform keeps input from the owner itself.
void WaylandHost::set_modal(WindowId window, bool modal) {
    if (HostWindow* w = find(window)) w->modal = modal;
}

bool WaylandHost::begin_move_resize(WindowId window, MoveResize how, Point press) {
    (void)press;
    HostWindow* w = find(window);
    if (w == nullptr || w->toplevel == nullptr || seat_ == nullptr || button_serial_ == 0) return false;
    // The compositor follows the pointer only with the button held; the keyboard's moves
    // and sizes are the platform's.
    if (how == MoveResize::move_by_keyboard || how == MoveResize::size_by_keyboard) return false;
    if ((buttons_down_ & 1) == 0) return false;
    if (how == MoveResize::move) {
        xdg_toplevel_move(w->toplevel, seat_, button_serial_);
    } else {
        xdg_toplevel_resize(w->toplevel, seat_, button_serial_, resize_edge(how));
    }
    flush();
    return true;
}

void WaylandHost::toplevel_configure(HostWindow& w, int width, int height, wl_array* states) {
    w.pending_width = width;
    w.pending_height = height;
    w.pending_maximized = false;
    w.pending_activated = false;
    const auto* state = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
        if (state[i] == XDG_TOPLEVEL_STATE_MAXIMIZED) w.pending_maximized = true;
        if (state[i] == XDG_TOPLEVEL_STATE_ACTIVATED) w.pending_activated = true;
    }
}

// A configure ends here, told to the platform as the X host tells a window manager's
// changes: the state first, so that the size that comes with it is the new state's.
void WaylandHost::surface_configure(HostWindow& w, uint32_t serial) {
    w.configure_serial = serial;
    w.ack_pending = true;
    w.configured = true;
    ++w.configures;
    if (w.toplevel == nullptr) return;
    if (w.pending_maximized != w.maximized) {
        w.maximized = w.pending_maximized;
        if (w.state == ShowState::normal || w.state == ShowState::maximized) {
            const bool news = (w.state == ShowState::maximized) != w.maximized;
            w.state = w.maximized ? ShowState::maximized : ShowState::normal;
            if (news) push(w.maximized ? EventKind::maximized : EventKind::unmaximized, w.id);
        }
    }
    if (w.pending_width > 0 && w.pending_height > 0 &&
        (w.pending_width != w.rect.width() || w.pending_height != w.rect.height())) {
        Event& e = push(EventKind::resized, w.id);
        e.width = w.pending_width;
        e.height = w.pending_height;
    }
    if (w.pending_activated != w.activated) {
        w.activated = w.pending_activated;
        // xdg-shell tells no client of a minimise or a restore: a minimised window the user
        // brings back is activated.
        if (w.activated && w.state == ShowState::minimized) {
            w.state = w.maximized ? ShowState::maximized : ShowState::normal;
            push(EventKind::restored, w.id);
        }
        push(w.activated ? EventKind::focus_gained : EventKind::focus_lost, w.id);
    }
}

// The compositor ended the menu (a click outside the program's windows): the platform
// hears a click outside it, which closes it as one anywhere else does.
void WaylandHost::popup_done(HostWindow& w) {
    for (const EventKind kind : {EventKind::button_down, EventKind::button_up}) {
        Event& e = push(kind, w.id);
        e.x = -1;
        e.y = -1;
    }
    if (w.popup != nullptr) xdg_popup_destroy(w.popup);
    w.popup = nullptr;
}

void WaylandHost::surface_outputs_changed(HostWindow& w) {
    if (w.preferred_120ths == 0) apply_scale(w);
}

void WaylandHost::preferred_scale(HostWindow& w, uint32_t scale_120ths) {
    w.preferred_120ths = static_cast<int>(scale_120ths);
    apply_scale(w);
}

// The scale: HOROVANE_SCALE, else the compositor's fractional preference, else the largest
// scale of the outputs the surface is on. A change redraws the whole window at the new scale.
void WaylandHost::apply_scale(HostWindow& w) {
    int preferred = w.preferred_120ths;
    if (forced_scale_ != 0) {
        preferred = forced_scale_ * 120;
    } else if (preferred == 0) {
        // Before the surface is on an output, the largest scale of all: the first frame is
        // then crisp where there is one output, as there mostly is.
        int largest = 1;
        for (const auto& output : outputs_) {
            const bool on = std::find(w.outputs.begin(), w.outputs.end(), output->output) != w.outputs.end();
            if (on || w.outputs.empty()) largest = std::max(largest, output->scale);
        }
        preferred = largest * 120;
    }
    const WaylandScale scale = choose_wayland_scale(preferred, w.viewport != nullptr);
    if (scale.draw == w.scale.draw && scale.buffer_scale == w.scale.buffer_scale &&
        scale.viewport == w.scale.viewport && w.buffer_count > 0) {
        return;
    }
    const bool was_drawn = w.buffer_count > 0;
    w.scale = scale;
    for (Buffer& buffer : w.buffers) buffer.all_stale = true;
    if (was_drawn) push(EventKind::exposed, w.id);
}

}  // namespace platform::host::wayland
