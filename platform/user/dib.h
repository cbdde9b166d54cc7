// Device-independent bitmaps as resources store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct DecodedDib {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// Nothing for a header, palette or size that does not hold up.
std::optional<DecodedDib> decode_dib(const uint8_t* dib, size_t size);

}  // namespace platform
