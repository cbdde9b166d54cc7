// The cursor theme's arrow (XCURSOR_THEME, XCURSOR_SIZE), set on the pointer as it enters
// one of our windows; without the theme the compositor's own cursor stays. The theme holds
// every cursor it has in one shared pool (about half a megabyte): it is loaded as the
// pointer enters and let go once it has been away a while (looked at when the host waits),
// so that an idle clock does not keep it and a pointer going to a menu and back reads it once.
#include <cstdlib>

#include "platform/host/wayland_host_impl.h"

namespace platform::host::wayland {

namespace {

constexpr int default_cursor_size = 24;
constexpr int64_t cursor_idle_us = 10'000'000;

}  // namespace

// Loaded at the size of the largest output scale, so that the arrow is crisp there.
void WaylandHost::load_cursor() {
    int scale = 1;
    for (const auto& output : outputs_) scale = std::max(scale, output->scale);
    if (forced_scale_ != 0) scale = forced_scale_;
    if (cursor_theme_ != nullptr && scale == cursor_scale_) return;
    release_cursor();
    int size = default_cursor_size;
    if (const char* wanted = std::getenv("XCURSOR_SIZE"); wanted != nullptr && std::atoi(wanted) > 0) {
        size = std::atoi(wanted);
    }
    cursor_theme_ = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), size * scale, shm_);
    if (cursor_theme_ == nullptr) return;
    arrow_ = wl_cursor_theme_get_cursor(cursor_theme_, "left_ptr");
    if (arrow_ == nullptr) arrow_ = wl_cursor_theme_get_cursor(cursor_theme_, "default");
    cursor_scale_ = scale;
    if (cursor_surface_ == nullptr) cursor_surface_ = wl_compositor_create_surface(compositor_);
}

void WaylandHost::release_idle_cursor() {
    if (cursor_theme_ != nullptr && pointer_surface_ == nullptr &&
        monotonic_now_us() - pointer_left_us_ >= cursor_idle_us) {
        release_cursor();
    }
}

void WaylandHost::release_cursor() {
    if (cursor_theme_ != nullptr) wl_cursor_theme_destroy(cursor_theme_);
    cursor_theme_ = nullptr;
    arrow_ = nullptr;
}

void WaylandHost::show_cursor(uint32_t serial) {
    if (pointer_ == nullptr) return;
    load_cursor();
    if (arrow_ == nullptr || arrow_->image_count == 0 || cursor_surface_ == nullptr) return;
    wl_cursor_image* image = arrow_->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (buffer == nullptr) return;
    wl_surface_set_buffer_scale(cursor_surface_, cursor_scale_);
    wl_surface_attach(cursor_surface_, buffer, 0, 0);
    wl_surface_damage_buffer(cursor_surface_, 0, 0, static_cast<int32_t>(image->width),
                             static_cast<int32_t>(image->height));
    wl_surface_commit(cursor_surface_);
    wl_pointer_set_cursor(pointer_, serial, cursor_surface_, static_cast<int32_t>(image->hotspot_x) / cursor_scale_,
                          static_cast<int32_t>(image->hotspot_y) / cursor_scale_);
}

}  // namespace platform::host::wayland
