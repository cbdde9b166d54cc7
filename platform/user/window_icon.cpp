// The still icon a window manager shows for a window that is not minimised (task bar,
// switcher): the class's icon, else the one the window answers WM_QUERYDRAGICON with, at
// the sizes those ask for. A minimised window shows its own painting instead (see
// desktop_icon.cpp), and the still icon comes back when it opens.
#include <algorithm>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/user/state.h"

namespace platform::user {

namespace {

constexpr int still_icon_sizes[] = {16, 24, 32, 48, 64, 128};

// 0xAARRGGBB of one icon pixel: clear where the icon lets the screen through.
uint32_t argb(const gdi::IconObject& icon, size_t i) {
    const bool clear = icon.and_mask[i] != 0 && icon.image[i] == 0;
    return clear ? 0 : 0xFF000000u | (icon.image[i] & 0xFFFFFF);
}

// Larger sizes repeat each pixel (the icon is pixel art); smaller ones average the pixels
// each covers, weighted by their opacity.
host::IconImage scaled_icon(const gdi::IconObject& icon, int size) {
    constexpr int n = gdi::IconObject::size;
    host::IconImage out;
    out.width = out.height = size;
    out.pixels.reserve(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int ty = 0; ty < size; ++ty) {
        const int y0 = ty * n / size;
        const int y1 = std::max(y0 + 1, (ty + 1) * n / size);
        for (int tx = 0; tx < size; ++tx) {
            const int x0 = tx * n / size;
            const int x1 = std::max(x0 + 1, (tx + 1) * n / size);
            uint32_t alpha = 0, red = 0, green = 0, blue = 0, count = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const uint32_t p = argb(icon, static_cast<size_t>(y) * n + static_cast<size_t>(x));
                    const uint32_t a = p >> 24;
                    alpha += a;
                    red += ((p >> 16) & 0xFF) * a;
                    green += ((p >> 8) & 0xFF) * a;
                    blue += (p & 0xFF) * a;
                    ++count;
                }
            }
            uint32_t pixel = 0;
            if (alpha != 0) {
                pixel = (alpha / count) << 24 | (red / alpha) << 16 | (green / alpha) << 8 | (blue / alpha);
            }
            out.pixels.push_back(pixel);
        }
    }
    return out;
}

}  // namespace

void send_still_icon(Window& w) {
    if (!w.host_window || (w.style & WS_CHILD) || is_menu_window(w)) return;
    HICON icon = w.window_class ? w.window_class->wc.hIcon : HICON();
    const HWND hwnd = w.handle;
    if (!icon) icon = HICON(static_cast<uint16_t>(SendMessage(hwnd, WM_QUERYDRAGICON, 0, 0)));
    Window* again = find_window(hwnd);
    const gdi::IconObject* pixels = icon ? gdi::find<gdi::IconObject>(icon.value) : nullptr;
    if (!again || !pixels) return;
    std::vector<host::IconImage> images;
    for (const int size : still_icon_sizes) images.push_back(scaled_icon(*pixels, size));
    state().host->set_still_icon(again->host_window, images);
}

}  // namespace platform::user
