// Presents: the changed parts copied (enlarged at the window's draw scale) into a wl_shm
// buffer the compositor is not reading, attached with their damage in one commit. Nothing
// is asked back but the buffer's release, which waits for no one: the next present takes
// another buffer.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "platform/host/wayland_host_impl.h"

namespace platform::host::wayland {

namespace {

// Past this many parts a buffer's backlog is kept as the one rectangle around them.
constexpr size_t max_stale_parts = 8;

void on_buffer_release(void* data, wl_buffer*) { static_cast<Buffer*>(data)->busy = false; }

constexpr wl_buffer_listener buffer_listener = {on_buffer_release};

void add_part(std::vector<Rect>& parts, const Rect& part) {
    if (part.empty()) return;
    if (parts.size() < max_stale_parts) {
        parts.push_back(part);
        return;
    }
    Rect all = part;
    for (const Rect& r : parts) all = all.unite(r);
    parts.assign(1, all);
}

}  // namespace

bool WaylandHost::make_buffer(Buffer& buffer, int width, int height) {
    release_buffer(buffer);
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const int fd = memfd_create("horovane-buffer", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return false;
    }
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(bytes));
    buffer.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, width * 4, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer.buffer, &buffer_listener, &buffer);
    buffer.pixels = static_cast<uint32_t*>(pixels);
    buffer.bytes = bytes;
    buffer.width = width;
    buffer.height = height;
    buffer.busy = false;
    buffer.stale.clear();
    buffer.all_stale = true;
    return true;
}

void WaylandHost::release_buffer(Buffer& buffer) {
    if (buffer.buffer != nullptr) wl_buffer_destroy(buffer.buffer);
    if (buffer.pixels != nullptr) munmap(buffer.pixels, buffer.bytes);
    buffer = Buffer{};
}

// A free buffer of the size, made or remade as needed; while every one is busy, waits for
// the compositor to let one go.
Buffer* WaylandHost::take_buffer(HostWindow& w, int width, int height) {
    for (;;) {
        for (int i = 0; i < w.buffer_count; ++i) {
            Buffer& b = w.buffers[i];
            if (!b.busy && b.width == width && b.height == height) return &b;
        }
        for (int i = 0; i < w.buffer_count; ++i) {
            Buffer& b = w.buffers[i];
            if (!b.busy) return make_buffer(b, width, height) ? &b : nullptr;
        }
        if (w.buffer_count < max_buffers) {
            Buffer& b = w.buffers[w.buffer_count];
            if (!make_buffer(b, width, height)) return nullptr;
            ++w.buffer_count;
            return &b;
        }
        if (lost() || wl_display_roundtrip(display_) < 0) return nullptr;
    }
}

void WaylandHost::copy_to_buffer(const HostWindow& w, Buffer& buffer, const uint32_t* pixels, int stride,
                                 const Rect& part) {
    const int draw = w.scale.draw;
    uint32_t* to = buffer.pixels + static_cast<ptrdiff_t>(part.top) * draw * buffer.width + part.left * draw;
    const uint32_t* from = pixels + static_cast<ptrdiff_t>(part.top) * stride + part.left;
    enlarge_pixels(from, stride, part.width(), part.height(), draw, to, buffer.width);
    // Opaque: the runtime's pixels carry no alpha, and a compositor may not take XRGB
    // buffers as it should (weston's pixman renderer shows them white).
    const int row_pixels = part.width() * draw;
    for (int y = 0; y < part.height() * draw; ++y) {
        uint32_t* row = to + static_cast<ptrdiff_t>(y) * buffer.width;
        for (int x = 0; x < row_pixels; ++x) row[x] |= 0xFF000000u;
    }
}

void WaylandHost::present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                          const Rect* rects, int count) {
    HostWindow* w = find(window);
    // A hidden window shows nothing; shown again, each buffer takes the whole window.
    if (w == nullptr || w->xdg == nullptr || !w->configured || lost() || width <= 0 || height <= 0) return;
    if (!ack_for_present(*w, width, height)) {
        // Not the size the compositor requires: the platform presents again when it has
        // followed the resize, and every buffer then takes the whole window.
        for (Buffer& b : w->buffers) b.all_stale = true;
        return;
    }
    const int draw = w->scale.draw;
    Buffer* buffer = take_buffer(*w, width * draw, height * draw);
    if (buffer == nullptr) return;
    const Rect bounds{0, 0, width, height};
    const bool whole = buffer->all_stale;
    if (whole) {
        copy_to_buffer(*w, *buffer, pixels, stride, bounds);
    } else {
        for (const Rect& part : buffer->stale) copy_to_buffer(*w, *buffer, pixels, stride, part.intersect(bounds));
        for (int i = 0; i < count; ++i) copy_to_buffer(*w, *buffer, pixels, stride, rects[i].intersect(bounds));
    }
    buffer->stale.clear();
    buffer->all_stale = false;
    // The others miss what this one now shows.
    for (int i = 0; i < w->buffer_count; ++i) {
        Buffer& other = w->buffers[i];
        if (&other == buffer || other.all_stale) continue;
        for (int r = 0; r < count; ++r) add_part(other.stale, rects[r].intersect(bounds));
    }

    wl_surface_attach(w->surface, buffer->buffer, 0, 0);
    wl_surface_set_buffer_scale(w->surface, w->scale.buffer_scale);
    if (w->viewport != nullptr) {
        if (w->scale.viewport) {
            wp_viewport_set_destination(w->viewport, width, height);
        } else {
            wp_viewport_set_destination(w->viewport, -1, -1);
        }
    }
    // Damage is what differs from the buffer shown before: this present's parts.
    if (whole) {
        wl_surface_damage_buffer(w->surface, 0, 0, buffer->width, buffer->height);
    } else {
        for (int i = 0; i < count; ++i) {
            const Rect part = to_device(rects[i].intersect(bounds), draw);
            if (!part.empty()) wl_surface_damage_buffer(w->surface, part.left, part.top, part.width(), part.height());
        }
    }
    buffer->busy = true;
    wl_surface_commit(w->surface);
    flush();
}

}  // namespace platform::host::wayland
