// The program's resources as data: the icons, the dialog tile, the menu and the dialog
// templates. RegisterResources hands them to the platform by name at start-up.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/user/resources.h"

// The standard 16-colour palette, index to 0x00RRGGBB.
extern const uint32_t STANDARD_PALETTE[16];

// A 32 x 32 icon as rows of palette indices written as hex digits, '.' for transparent.
inline constexpr int ICON_SIZE = 32;
extern const char* const RURUDORO_ICON[ICON_SIZE];
extern const char* const WEX_ICON[ICON_SIZE];

// The 8 x 8 dialog background tile, as the bitmap resource stores it.
inline constexpr int WEXBMP_DIB_SIZE = 40 + 16 * 4 + 32;
extern const uint8_t WEXBMP_DIB[WEXBMP_DIB_SIZE];

std::vector<platform::MenuItemResource> PopMenuResource();

// The About box's version line (the build's version) and its two credits lines.
extern const char ABOUT_VERSION_LINE[];
extern const char ABOUT_CREDITS_LINE_1[];
extern const char ABOUT_CREDITS_LINE_2[];

// The dialog templates, registered by name.
void RegisterDialogTemplates();

// Hands every resource above to the platform by name; call once before the program starts.
void RegisterResources();
