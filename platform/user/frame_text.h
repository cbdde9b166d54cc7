// The caption's title, centred in the caption in the system font.
#pragma once

#include <string>

#include "platform/geometry.h"
#include "platform/win16.h"

namespace platform::user {

void draw_caption_text(HDC hdc, const Rect& area, const std::string& text, COLORREF color);

}  // namespace platform::user
