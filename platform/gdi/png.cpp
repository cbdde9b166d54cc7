// Canvases as PNG files, through the host's codec.
#include "platform/gdi/png.h"

#include <algorithm>

#include "platform/host/png.h"

namespace platform::gdi {

bool write_png(const std::string& path, const Canvas& canvas) {
    return host::write_png(path, canvas.pixels, canvas.width, canvas.height, canvas.stride);
}

std::optional<Surface> read_png(const std::string& path) {
    std::optional<host::PngImage> image = host::read_png(path);
    if (!image) return std::nullopt;
    Surface surface;
    surface.resize(image->width, image->height, 0);
    // Resizing marked the whole surface dirty; a freshly read image starts with no damage waiting
    // to be presented.
    surface.dirty.clear();
    // Resizing allocated exactly width times height elements, so the decoded pixels must not
    // outnumber them.
    std::copy(image->pixels.begin(), image->pixels.end(), surface.pixels.begin());
    return surface;
}

}  // namespace platform::gdi
