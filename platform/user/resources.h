// The program's resources, handed to the runtime by name before the program starts, as a
// resource compiler would have bound them into the executable. The runtime keeps the names
// until it stops; the data the pointers lead to must last as long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win16.h"

namespace platform {

struct MenuItemResource {
    UINT flags = MF_STRING;  // MF_STRING, MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_CHECKED ...
    UINT id = 0;
    const char* text = nullptr;
    std::vector<MenuItemResource> popup;  // the items of an MF_POPUP entry
};

void register_menu(const char* name, std::vector<MenuItemResource> items);
const std::vector<MenuItemResource>* find_menu_resource(const char* name);

// A device-independent bitmap as stored: header, palette, rows bottom-up.
void register_bitmap(const char* name, const uint8_t* dib, size_t size);
struct BitmapResource {
    const uint8_t* dib = nullptr;
    size_t size = 0;
};
const BitmapResource* find_bitmap_resource(const char* name);

// A 32 x 32 icon: rows of hex-digit palette indices, '.' transparent.
void register_icon(const char* name, const char* const* rows, const uint32_t* palette);
struct IconResource {
    const char* const* rows = nullptr;
    const uint32_t* palette = nullptr;
};
const IconResource* find_icon_resource(const char* name);

}  // namespace platform
