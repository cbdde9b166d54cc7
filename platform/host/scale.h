// Integer scaling at the screen host's edge: the runtime works in its own pixels, and the
// screen shows each of them as a square of scale x scale device pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace platform::host {

inline constexpr int min_scale = 1;
inline constexpr int max_scale = 3;

// Enlarges width x height runtime pixels from src into dst (device pixels; strides in
// pixels), nearest neighbour: pixel (x, y) fills the square of scale x scale device pixels
// from (x * scale, y * scale).
void enlarge_pixels(const uint32_t* src, int src_stride, int width, int height, int scale, uint32_t* dst,
                    int dst_stride);

// Runtime pixels to device pixels and back. Positions going back round down, so that a
// device pixel always belongs to the runtime pixel drawn on it.
constexpr Rect to_device(const Rect& r, int scale) {
    return {r.left * scale, r.top * scale, r.right * scale, r.bottom * scale};
}
constexpr int to_runtime(int device, int scale) {
    return device >= 0 ? device / scale : -((-device + scale - 1) / scale);
}
// The runtime pixels wholly inside a device rectangle.
constexpr Rect to_runtime_inside(const Rect& r, int scale) {
    return {-to_runtime(-r.left, scale), -to_runtime(-r.top, scale), to_runtime(r.right, scale),
            to_runtime(r.bottom, scale)};
}

// Where the scale comes from, each null (or empty) when not set.
struct ScaleSources {
    const char* horovane_scale = nullptr;   // HOROVANE_SCALE: 1, 2 or 3
    const char* gdk_scale = nullptr;        // GDK_SCALE: an integer
    const char* qt_scale_factor = nullptr;  // QT_SCALE_FACTOR: a number, rounded down
    std::string_view resources;             // the root window's RESOURCE_MANAGER text
};

// HOROVANE_SCALE when it is valid, else the first desktop setting given (GDK_SCALE,
// QT_SCALE_FACTOR, then Xft.dpi in 96ths), else 1; always within 1..3. An invalid
// HOROVANE_SCALE is ignored, and *warning says so in one line.
int choose_scale(const ScaleSources& sources, std::string* warning);

// The value of Xft.dpi in resource text ("Xft.dpi:\t192" lines), 0 when absent or not a number.
double resource_dpi(std::string_view resources);

}  // namespace platform::host
