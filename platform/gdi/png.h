// PNG files of canvases: framebuffer dumps and test goldens.
#pragma once

#include <optional>
#include <string>

#include "platform/gdi/surface.h"

namespace platform::gdi {

// Writes the canvas as an 8-bit RGB PNG; false if the file cannot be written.
bool write_png(const std::string& path, const Canvas& canvas);

// Reads any PNG into a surface (alpha dropped); nothing if the file is missing or broken.
std::optional<Surface> read_png(const std::string& path);

}  // namespace platform::gdi
