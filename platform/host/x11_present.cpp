// Presenting a window's pixels at the screen's scale: small changes through the socket,
// large ones through one shared-memory segment per window, whose completion is awaited only
// before the next write into it (a change after a quiet spell goes from the segment without
// one). At scale 1 the segment is the platform's framebuffer itself; at scales 2 and 3, or on
// a screen whose pixels are laid out otherwise (16-bit colour, say), the changed parts are
// enlarged and converted into a small segment, packed one after the other.
#include "platform/host/x11_host_impl.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace platform::host::x11 {

namespace {

// At most this much of a present is staged at once; more waits for the server between parts.
constexpr size_t staging_limit_bytes = size_t{4} << 20;
// Staging grows in steps of this, so that a few slightly larger presents do not each remap it.
constexpr size_t staging_step_bytes = size_t{256} << 10;
// A segment this many times what a present needs goes, and a smaller one takes its place:
// one grown for a full repaint would stay most of a large window's memory.
constexpr size_t staging_shrink_factor = 4;

}  // namespace

// The pixels go to the server as they are, or converted to the screen's own format.
void X11Host::present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                      const Rect* rects, int count) {
    HostWindow* entry = find(window);
    if (entry == nullptr || pixels == nullptr || rects == nullptr || width <= 0 || height <= 0 ||
        stride < width || count <= 0) {
        return;
    }
    const Rect bounds{0, 0, width, height};
    std::vector<Rect>& parts = present_parts_;
    parts.clear();
    size_t bytes = 0;
    size_t widest_row = 0;  // of device pixels: one runtime row, scale_ device rows
    for (int i = 0; i < count; ++i) {
        const Rect part = rects[i].intersect(bounds);
        if (part.empty()) continue;
        parts.push_back(part);
        const size_t row = format_.row_bytes(part.width() * scale_) * static_cast<size_t>(scale_);
        bytes += row * static_cast<size_t>(part.height());
        widest_row = std::max(widest_row, row);
    }
    if (parts.empty()) return;
    SharedImage& image = entry->image;
    const int64_t now = monotonic_now_us();
    const bool in_segment = image.framebuffer && pixels == image.pixels;
    // A change after a quiet spell (the idle clock's second) goes from the segment without a
    // completion, which would be a second wake-up: the next draw is far off, and a put the
    // server reads late shows newer pixels of its parts, which the put that follows that draw
    // shows again. Changes in quick succession go through the socket when small, and from the
    // segment with a completion awaited before the next draw when large, so that drawing
    // neither waits long nor tears.
    const bool quiet = now - image.presented_us >= quiet_present_us;
    image.presented_us = now;
    if (in_segment && shm_usable_ && ((quiet && !image.busy) || bytes >= shm_threshold_bytes)) {
        present_from_framebuffer(image, window, parts, !quiet || image.busy);
        image.used_us = now;
    } else if (shm_usable_ && !image.framebuffer && bytes >= shm_threshold_bytes &&
               ensure_staging(image, std::max(std::min(bytes, staging_limit_bytes), widest_row))) {
        confirm_read(image, !quiet);
        present_staged(*entry, window, pixels, stride, parts, !quiet);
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

// The parts straight from the framebuffer the platform draws into (scale 1).
void X11Host::present_from_framebuffer(SharedImage& image, xcb_window_t window, const std::vector<Rect>& parts,
                                       bool completion) {
    for (size_t i = 0; i < parts.size(); ++i) {
        const Rect& part = parts[i];
        xcb_shm_put_image(c_, window, gc_, static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height),
                          static_cast<uint16_t>(part.left), static_cast<uint16_t>(part.top),
                          static_cast<uint16_t>(part.width()), static_cast<uint16_t>(part.height()),
                          static_cast<int16_t>(part.left), static_cast<int16_t>(part.top), screen_->root_depth,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, completion && i + 1 == parts.size() ? 1 : 0, image.segment, 0);
    }
    image.busy = completion;
    image.unconfirmed = !completion;
}

// Each part (or band of one) is enlarged into the staging segment as an image of its own,
// packed one after the other, so that a thin strip costs its own bytes and the server reads
// them in order. When the segment is full, its puts go and are waited for before it is
// refilled; the last ones ask a completion only when told to (see present()).
void X11Host::present_staged(HostWindow& entry, xcb_window_t window, const uint32_t* pixels, int stride,
                             const std::vector<Rect>& parts, bool completion) {
    SharedImage& image = entry.image;
    wait_until_read(image);
    struct Put {
        Rect device;  // where it goes on the window
        size_t offset;
    };
    std::vector<Put> puts;
    puts.reserve(parts.size());
    auto send = [&](bool complete) {
        for (size_t i = 0; i < puts.size(); ++i) {
            const Rect& d = puts[i].device;
            xcb_shm_put_image(c_, window, gc_, static_cast<uint16_t>(d.width()), static_cast<uint16_t>(d.height()), 0,
                              0, static_cast<uint16_t>(d.width()), static_cast<uint16_t>(d.height()),
                              static_cast<int16_t>(d.left), static_cast<int16_t>(d.top), screen_->root_depth,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, complete && i + 1 == puts.size() ? 1 : 0, image.segment,
                              static_cast<uint32_t>(puts[i].offset));
        }
        if (!puts.empty()) {
            image.busy = complete;
            image.unconfirmed = !complete;
        }
        puts.clear();
    };
    size_t used = 0;
    for (const Rect& part : parts) {
        const int device_width = part.width() * scale_;
        // One runtime row is scale device rows.
        const size_t row_bytes = format_.row_bytes(device_width) * static_cast<size_t>(scale_);
        for (int top = part.top; top < part.bottom;) {
            int rows = static_cast<int>(std::min<size_t>((image.bytes - used) / row_bytes, part.bottom - top));
            if (rows == 0) {
                if (used == 0) return;  // a row larger than the segment: present() rules it out
                send(true);
                wait_until_read(image);
                used = 0;
                continue;
            }
            write_device_rows(pixels + static_cast<ptrdiff_t>(top) * stride + part.left, stride, part.width(), rows,
                              reinterpret_cast<uint8_t*>(image.pixels) + used);
            puts.push_back({device({part.left, top, part.right, top + rows}), used});
            used += row_bytes * static_cast<size_t>(rows);
            top += rows;
        }
    }
    send(completion);
}

// Runtime rows enlarged to the screen's scale in its format, each device row padded as the
// format pads it; dst holds whole 32-bit words when the pixels go as they are.
void X11Host::write_device_rows(const uint32_t* from, int stride, int width, int rows, uint8_t* dst) {
    const int device_width = width * scale_;
    if (format_.native) {
        enlarge_pixels(from, stride, width, rows, scale_, reinterpret_cast<uint32_t*>(dst), device_width);
    } else {
        convert_pixels(from, stride, width, rows, scale_, format_, dst, format_.row_bytes(device_width));
    }
}

void X11Host::present_socket(xcb_window_t window, const uint32_t* pixels, int stride,
                             const std::vector<Rect>& parts) {
    // The largest request the server takes, less the request's own header.
    const size_t limit = static_cast<size_t>(xcb_get_maximum_request_length(c_)) * 4 - 64;
    std::vector<uint32_t> band;  // whole words, whatever the format's rows
    for (const Rect& part : parts) {
        const int device_width = part.width() * scale_;
        const size_t row_bytes = format_.row_bytes(device_width) * static_cast<size_t>(scale_);
        const int rows_per_band = std::max(1, static_cast<int>(limit / row_bytes));
        for (int top = part.top; top < part.bottom; top += rows_per_band) {
            const int rows = std::min(rows_per_band, part.bottom - top);
            const size_t band_bytes = row_bytes * static_cast<size_t>(rows);
            band.resize((band_bytes + 3) / 4);
            write_device_rows(pixels + static_cast<ptrdiff_t>(top) * stride + part.left, stride, part.width(), rows,
                              reinterpret_cast<uint8_t*>(band.data()));
            xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, static_cast<uint16_t>(device_width),
                          static_cast<uint16_t>(rows * scale_), static_cast<int16_t>(part.left * scale_),
                          static_cast<int16_t>(top * scale_), 0, screen_->root_depth,
                          static_cast<uint32_t>(band_bytes), reinterpret_cast<const uint8_t*>(band.data()));
        }
    }
}

// At scale 1 a window large enough for shared-memory presents draws straight into its
// segment; a small one, a scaled one, or one on a screen of another format keeps the
// platform's own pixels.
uint32_t* X11Host::framebuffer(WindowId window, int width, int height) {
    HostWindow* entry = find(window);
    if (entry == nullptr) return nullptr;
    SharedImage& image = entry->image;
    const size_t bytes = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)) * 4;
    if (!shm_usable_ || scale_ != 1 || !format_.native || bytes < shm_threshold_bytes) {
        if (image.framebuffer) {
            wait_until_read(image);
            release_image(image);
        }
        return nullptr;
    }
    wait_until_read(image);
    if (!image.framebuffer || image.width != width || image.height != height) {
        release_image(image);
        if (!attach_segment(image, bytes)) return nullptr;
        image.width = width;
        image.height = height;
        image.framebuffer = true;
    }
    return image.pixels;
}

// Staged pixels are copies: only a framebuffer in the segment makes drawing wait.
void X11Host::before_draw(WindowId window) {
    auto it = windows_.find(window);
    if (it == windows_.end() || !it->second.image.framebuffer) return;
    SharedImage& image = it->second.image;
    if (image.busy) wait_until_read(image);
    if (image.unconfirmed) confirm_read(image, monotonic_now_us() - image.presented_us < quiet_present_us);
}

// Before a write into a segment whose last put asked no completion: soon after that put,
// one round trip, after which the server has read it, so that what is written now cannot
// show through it. Once a quiet spell has passed, it has long been read.
void X11Host::confirm_read(SharedImage& image, bool soon) {
    if (!image.unconfirmed) return;
    image.unconfirmed = false;
    if (soon && !lost()) free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// A staging segment of at least bytes.
bool X11Host::ensure_staging(SharedImage& image, size_t bytes) {
    const size_t rounded = (bytes + staging_step_bytes - 1) / staging_step_bytes * staging_step_bytes;
    const size_t wanted = std::max(std::min(rounded, staging_limit_bytes), bytes);
    if (image.pixels != nullptr && image.bytes >= bytes && image.bytes < staging_shrink_factor * wanted) return true;
    wait_until_read(image);
    const int64_t presented = image.presented_us;  // the window's, not the segment's
    release_image(image);
    image.presented_us = presented;
    return attach_segment(image, wanted);
}

bool X11Host::attach_segment(SharedImage& image, size_t bytes) {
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
    image.busy = false;
    image.unconfirmed = false;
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

void X11Host::set_still_icon(WindowId window, const std::vector<IconImage>& images) {
    if (find(window) == nullptr) return;
    std::vector<uint32_t> data;
    for (const IconImage& image : images) {
        const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        if (image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256 ||
            image.pixels.size() != count) {
            continue;
        }
        data.push_back(static_cast<uint32_t>(image.width));
        data.push_back(static_cast<uint32_t>(image.height));
        data.insert(data.end(), image.pixels.begin(), image.pixels.end());
    }
    if (data.empty()) {
        xcb_delete_property(c_, window, atom(_NET_WM_ICON));
    } else {
        set_property(window, atom(_NET_WM_ICON), XCB_ATOM_CARDINAL, 32, static_cast<uint32_t>(data.size()),
                     data.data());
    }
    xcb_flush(c_);
}

}  // namespace platform::host::x11
