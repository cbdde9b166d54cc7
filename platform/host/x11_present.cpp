// Presenting a window's pixels at the screen's scale: small changes through the socket,
// large ones through one shared-memory segment per window, whose completion is awaited only
// before the next write into it. At scale 1 the segment is the platform's framebuffer itself.
#include "platform/host/x11_host_impl.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace platform::host::x11 {

// The pixels go to the server as they are: start() refuses a screen that would not take them.
void X11Host::present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                      const Rect* rects, int count) {
    HostWindow* entry = find(window);
    if (entry == nullptr || pixels == nullptr || rects == nullptr || width <= 0 || height <= 0 ||
        stride < width || count <= 0) {
        return;
    }
    const Rect bounds{0, 0, width, height};
    std::vector<Rect> parts;
    size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        const Rect part = rects[i].intersect(bounds);
        if (part.empty()) continue;
        parts.push_back(part);
        bytes += static_cast<size_t>(part.width()) * static_cast<size_t>(part.height()) * 4;
    }
    if (parts.empty()) return;
    bytes *= static_cast<size_t>(scale_ * scale_);
    SharedImage& image = entry->image;
    const int64_t now = monotonic_now_us();
    const bool in_segment = image.framebuffer && pixels == image.pixels;
    if (shm_usable_ && bytes >= shm_threshold_bytes &&
        (in_segment || ensure_image(image, width * scale_, height * scale_))) {
        present_shared(*entry, window, pixels, stride, parts);
        image.used_us = now;
    } else {
        present_socket(window, pixels, stride, parts);
        // A segment unused for a while is a second copy of the window for nothing.
        if (image.pixels != nullptr && !image.framebuffer && !image.busy && now - image.used_us > shm_idle_us) {
            release_image(image);
        }
    }
    xcb_flush(c_);
}

// Waits for the completion of the last put from the segment, handling nothing else: what
// comes meanwhile is kept for later.
void X11Host::wait_until_read(SharedImage& image) {
    if (!image.busy) return;
    xcb_flush(c_);
    for (auto it = deferred_.begin(); it != deferred_.end() && image.busy;) {
        if (note_completion(*it)) {
            free_event(*it);
            it = deferred_.erase(it);
        } else {
            ++it;
        }
    }
    while (image.busy) {
        xcb_generic_event_t* raw = wait_raw(monotonic_now_us() + 1'000'000);
        if (raw == nullptr) {
            image.busy = false;  // a server that never answers (or is gone) will not read it either
            return;
        }
        if (note_completion(raw)) {
            free_event(raw);
        } else {
            deferred_.push_back(raw);
        }
    }
}

void X11Host::present_shared(HostWindow& entry, xcb_window_t window, const uint32_t* pixels, int stride,
                             const std::vector<Rect>& parts) {
    SharedImage& image = entry.image;
    const bool in_segment = image.framebuffer && pixels == image.pixels;
    if (!in_segment) {
        wait_until_read(image);
        for (const Rect& part : parts) {
            enlarge_pixels(pixels + static_cast<ptrdiff_t>(part.top) * stride + part.left, stride, part.width(),
                           part.height(), scale_,
                           image.pixels + static_cast<ptrdiff_t>(part.top * scale_) * image.width + part.left * scale_,
                           image.width);
        }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const Rect part = device(parts[i]);
        const bool last = i + 1 == parts.size();
        xcb_shm_put_image(c_, window, gc_, static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height),
                          static_cast<uint16_t>(part.left), static_cast<uint16_t>(part.top),
                          static_cast<uint16_t>(part.width()), static_cast<uint16_t>(part.height()),
                          static_cast<int16_t>(part.left), static_cast<int16_t>(part.top), screen_->root_depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, image.segment, 0);
    }
    image.busy = true;
}

void X11Host::present_socket(xcb_window_t window, const uint32_t* pixels, int stride,
                             const std::vector<Rect>& parts) {
    // The largest request the server takes, less the request's own header.
    const size_t limit = static_cast<size_t>(xcb_get_maximum_request_length(c_)) * 4 - 64;
    std::vector<uint32_t> band;
    for (const Rect& part : parts) {
        const int device_width = part.width() * scale_;
        const size_t row_bytes = static_cast<size_t>(device_width) * 4 * static_cast<size_t>(scale_);
        const int rows_per_band = std::max(1, static_cast<int>(limit / row_bytes));
        for (int top = part.top; top < part.bottom; top += rows_per_band) {
            const int rows = std::min(rows_per_band, part.bottom - top);
            band.resize(static_cast<size_t>(device_width) * static_cast<size_t>(rows * scale_));
            enlarge_pixels(pixels + static_cast<ptrdiff_t>(top) * stride + part.left, stride, part.width(), rows,
                           scale_, band.data(), device_width);
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, static_cast<uint16_t>(device_width),
                          static_cast<uint16_t>(rows * scale_), static_cast<int16_t>(part.left * scale_),
                          static_cast<int16_t>(top * scale_), 0, screen_->root_depth,
                          static_cast<uint32_t>(band.size() * 4), reinterpret_cast<const uint8_t*>(band.data()));
        }
    }
}

// At scale 1 a window large enough for shared-memory presents draws straight into its
// segment; a small one, or a scaled one, keeps the platform's own pixels.
uint32_t* X11Host::framebuffer(WindowId window, int width, int height) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return nullptr;
    SharedImage& image = entry->image;
    const size_t bytes = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
    if (!shm_usable_ || scale_ != 1 || bytes < shm_threshold_bytes) {
        if (image.framebuffer) {
            wait_until_read(image);
            release_image(image);
        }
        return nullptr;
    }
    wait_until_read(image);
    if (!image.framebuffer) release_image(image);
    if (!ensure_image(image, width, height)) return nullptr;
    image.framebuffer = true;
    return image.pixels;
}

void X11Host::before_draw(WindowId window) {
    auto it = windows_.find(window);
    if (it != windows_.end() && it->second.image.busy) wait_until_read(it->second.image);
}

bool X11Host::ensure_image(SharedImage& image, int width, int height) {
    if (image.pixels != nullptr && image.width == width && image.height == height) return true;
    release_image(image);
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const int fd = memfd_create("horovane-present", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* map = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
        map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    if (map == MAP_FAILED) {
        close(fd);
        return false;
    }
    const xcb_shm_seg_t segment = xcb_generate_id(c_);
    // The request takes the descriptor and closes it once sent. Checked once: a server on
    // another machine cannot attach it, and every present then goes through the socket.
    xcb_generic_error_t* failure = xcb_request_check(c_, xcb_shm_attach_fd_checked(c_, segment, fd, 0));
    if (failure != nullptr) {
        std::free(failure);
        munmap(map, bytes);
        shm_usable_ = false;
        return false;
    }
    image.segment = segment;
    image.pixels = static_cast<uint32_t*>(map);
    image.bytes = bytes;
    image.width = width;
    image.height = height;
    image.busy = false;
    return true;
}
void X11Host::release_image(SharedImage& image) {
    if (image.pixels == nullptr) return;
    // The server detaches after any put still queued; our mapping is ours alone.
    if (xcb_connection_has_error(c_) == 0) xcb_shm_detach(c_, image.segment);
    munmap(image.pixels, image.bytes);
    image = SharedImage{};
}

// A put's completion frees its segment for the next draw.
bool X11Host::note_completion(const xcb_generic_event_t* raw) {
    if (shm_event_ == 0 || (raw->response_type & 0x7F) != shm_event_ + XCB_SHM_COMPLETION) return false;
    const auto* done = reinterpret_cast<const xcb_shm_completion_event_t*>(raw);
    for (auto& [id, window] : windows_) {
        if (window.image.segment == done->shmseg) window.image.busy = false;
    }
    return true;
}

// Offered at the runtime's size and, on a scaled screen, enlarged too, so that a task bar
// picks the sharper of the two.
void X11Host::set_icon(WindowId window, const uint32_t* pixels, int width, int height) {
    if (find(window) == nullptr || pixels == nullptr || width <= 0 || height <= 0 || width > 256 ||
        height > 256) {
        return;
    }
    // Width, height, then ARGB rows, for each size; the framebuffer's pixels have no alpha: opaque.
    std::vector<uint32_t> data;
    for (int scale = 1; scale <= scale_; scale += std::max(1, scale_ - 1)) {  // 1, then scale_
        const size_t first = data.size() + 2;
        data.push_back(static_cast<uint32_t>(width * scale));
        data.push_back(static_cast<uint32_t>(height * scale));
        data.resize(first + static_cast<size_t>(width * scale) * static_cast<size_t>(height * scale));
        enlarge_pixels(pixels, width, width, height, scale, data.data() + first, width * scale);
        for (size_t i = first; i < data.size(); ++i) data[i] |= 0xFF000000u;
    }
    set_property(window, atom(_NET_WM_ICON), XCB_ATOM_CARDINAL, 32, static_cast<uint32_t>(data.size()),
                 data.data());
    xcb_flush(c_);
}

}  // namespace platform::host::x11
