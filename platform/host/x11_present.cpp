// Presenting a window's pixels: small changes through the socket, large ones through one
// shared-memory segment per window, whose completion is awaited only before the next put into it.
#include "platform/host/x11_host_impl.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <ctime>

namespace platform::host::x11 {

// FIXME: the pixels go to the server as they are, which is right for the 24-bit TrueColor
// visuals of today's servers only; a 16-bit or palette screen gets wrong colours.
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
    const int64_t now = monotonic_now_us();
    if (shm_usable_ && bytes >= shm_threshold_bytes && ensure_image(entry->image, width, height)) {
        present_shared(*entry, window, pixels, width, height, stride, parts);
        entry->image.used_us = now;
    } else {
        present_socket(window, pixels, stride, parts);
        // A segment unused for a while is a second copy of the window for nothing.
        if (entry->image.pixels != nullptr && !entry->image.busy && now - entry->image.used_us > shm_idle_us) {
            release_image(entry->image);
        }
    }
    xcb_flush(c_);
}

void X11Host::present_shared(HostWindow& entry, xcb_window_t window, const uint32_t* pixels, int width,
                             int height, int stride, const std::vector<Rect>& parts) {
    SharedImage& image = entry.image;
    if (image.busy) {
        // The server may still be reading the last put: wait for its completion.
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
                if (lost()) return;
                image.busy = false;  // a server that never answers will not read it either
                break;
            }
            if (note_completion(raw)) {
                free_event(raw);
            } else {
                deferred_.push_back(raw);
            }
        }
    }
    for (const Rect& part : parts) {
        const size_t row_bytes = static_cast<size_t>(part.width()) * 4;
        for (int y = part.top; y < part.bottom; ++y) {
            std::memcpy(image.pixels + static_cast<size_t>(y) * image.width + part.left,
                        pixels + static_cast<size_t>(y) * stride + part.left, row_bytes);
        }
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const Rect& part = parts[i];
        const bool last = i + 1 == parts.size();
        xcb_shm_put_image(c_, window, gc_, static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height),
                          static_cast<uint16_t>(part.left), static_cast<uint16_t>(part.top),
                          static_cast<uint16_t>(part.width()), static_cast<uint16_t>(part.height()),
                          static_cast<int16_t>(part.left), static_cast<int16_t>(part.top), screen_->root_depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, last ? 1 : 0, image.segment, 0);
    }
    (void)width, (void)height;
    image.busy = true;
}

void X11Host::present_socket(xcb_window_t window, const uint32_t* pixels, int stride,
                             const std::vector<Rect>& parts) {
    // The largest request the server takes, less the request's own header.
    const size_t limit = static_cast<size_t>(xcb_get_maximum_request_length(c_)) * 4 - 64;
    std::vector<uint32_t> band;
    for (const Rect& part : parts) {
        const size_t row_bytes = static_cast<size_t>(part.width()) * 4;
        const int rows_per_band = std::max(1, static_cast<int>(limit / row_bytes));
        for (int top = part.top; top < part.bottom; top += rows_per_band) {
            const int rows = std::min(rows_per_band, part.bottom - top);
            band.resize(static_cast<size_t>(part.width()) * static_cast<size_t>(rows));
            for (int y = 0; y < rows; ++y) {
                std::memcpy(band.data() + static_cast<size_t>(y) * part.width(),
                            pixels + static_cast<size_t>(top + y) * stride + part.left, row_bytes);
            }
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, static_cast<uint16_t>(part.width()),
                          static_cast<uint16_t>(rows), static_cast<int16_t>(part.left), static_cast<int16_t>(top), 0,
                          screen_->root_depth, static_cast<uint32_t>(band.size() * 4),
                          reinterpret_cast<const uint8_t*>(band.data()));
        }
    }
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

void X11Host::set_icon(WindowId window, const uint32_t* pixels, int width, int height) {
    if (find(window) == nullptr || pixels == nullptr || width <= 0 || height <= 0 || width > 256 ||
        height > 256) {
        return;
    }
    // Width, height, then ARGB rows; the framebuffer's pixels have no alpha: opaque.
    std::vector<uint32_t> data;
    data.reserve(2 + static_cast<size_t>(width) * static_cast<size_t>(height));
    data.push_back(static_cast<uint32_t>(width));
    data.push_back(static_cast<uint32_t>(height));
    for (int i = 0; i < width * height; ++i) data.push_back(pixels[i] | 0xFF000000u);
    set_property(window, atom(_NET_WM_ICON), XCB_ATOM_CARDINAL, 32, static_cast<uint32_t>(data.size()),
                 data.data());
    xcb_flush(c_);
}

}  // namespace platform::host::x11
