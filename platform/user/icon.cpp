// LoadIcon: the program's icons from the resources by name, and the system's own icons by
// number; each is made once per run and then handed out again.
#include <array>
#include <cctype>
#include <string>

#include "platform/gdi/objects.h"
#include "platform/user/resources.h"
#include "platform/user/state.h"

using namespace platform;
using namespace platform::user;

namespace {

constexpr int SIZE = 32;

struct IconPixels {
    std::array<uint32_t, SIZE * SIZE> pixels{};
    std::array<uint8_t, SIZE * SIZE> transparent{};
};

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Rows of hex palette digits; '.' (or anything else, or a short row) is transparent.
IconPixels from_resource(const IconResource& resource) {
    IconPixels out;
    for (int y = 0; y < SIZE; ++y) {
        const char* row = resource.rows ? resource.rows[y] : nullptr;
        bool ended = !row;
        for (int x = 0; x < SIZE; ++x) {
            const size_t i = static_cast<size_t>(y) * SIZE + x;
            if (!ended && row[x] == '\0') ended = true;
            const int index = ended ? -1 : hex_value(row[x]);
            if (index < 0 || !resource.palette) {
                out.transparent[i] = 1;
            } else {
                out.pixels[i] = resource.palette[index];
            }
        }
    }
    return out;
}

// The glyphs of the system icons, 6 x 10 cells drawn 2 x 2 pixels each.
constexpr const char* GLYPH_I[10] = {"..##..", "..##..", "......", ".###..", "..##..",
                                     "..##..", "..##..", "..##..", "..##..", ".####."};
constexpr const char* GLYPH_BANG[10] = {".####.", ".####.", ".####.", "..##..", "..##..",
                                        "..##..", "......", "..##..", "..##..", "......"};
constexpr const char* GLYPH_QUESTION[10] = {".####.", "##..##", "....##", "...##.", "..##..",
                                            "..##..", "......", "..##..", "..##..", "......"};

// A disc with a rim and a glyph in the middle: information (white, blue "i"), exclamation
// (yellow, black "!"), question (white, green "?"), stop (red with a white bar).
IconPixels system_icon(uint16_t id) {
    uint32_t face = 0xFFFFFF, rim = 0x000080, ink = 0x000080;
    const char* const* glyph = GLYPH_I;
    switch (id) {
    case IDI_EXCLAMATION_ID: face = 0xFFFF00; rim = 0x000000; ink = 0x000000; glyph = GLYPH_BANG; break;
    case IDI_QUESTION_ID: rim = 0x008000; ink = 0x008000; glyph = GLYPH_QUESTION; break;
    case IDI_HAND_ID: face = 0xFF0000; rim = 0x800000; ink = 0xFFFFFF; glyph = nullptr; break;
    case IDI_APPLICATION_ID: face = 0xC0C0C0; rim = 0x000000; glyph = nullptr; break;
    default: break;
    }
    IconPixels out;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const size_t i = static_cast<size_t>(y) * SIZE + x;
            const double dx = x - 15.5, dy = y - 15.5;
            const double d2 = dx * dx + dy * dy;
            if (d2 > 15.5 * 15.5) {
                out.transparent[i] = 1;
                continue;
            }
            out.pixels[i] = d2 > 13.5 * 13.5 ? rim : face;
            if (!glyph && id == IDI_HAND_ID && y >= 13 && y < 19 && x >= 7 && x < 25) out.pixels[i] = ink;
            const int gx = (x - 10) / 2, gy = (y - 6) / 2;
            if (glyph && x >= 10 && y >= 6 && gx < 6 && gy < 10 && glyph[gy][gx] == '#') out.pixels[i] = ink;
        }
    }
    return out;
}

bool is_integer_name(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }

}  // namespace

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    std::string key;
    IconPixels pixels;
    if (is_integer_name(name)) {
        const auto id = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(name));
        // Only the system has numbered icons; the program's are named.
        if (instance || id < IDI_APPLICATION_ID || id > IDI_ASTERISK_ID) return nullptr;
        key = "#" + std::to_string(id);
        if (auto it = state().loaded_icons.find(key); it != state().loaded_icons.end()) return it->second;
        pixels = system_icon(id);
    } else {
        for (const char* c = name; *c; ++c) key += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
        if (auto it = state().loaded_icons.find(key); it != state().loaded_icons.end()) return it->second;
        const IconResource* resource = find_icon_resource(name);
        if (!resource) return nullptr;
        pixels = from_resource(*resource);
    }
    const HICON icon = gdi::create_icon(pixels.pixels.data(), pixels.transparent.data());
    if (icon) state().loaded_icons[key] = icon;
    return icon;
}
