#include "platform/user/frame_text.h"

namespace platform::user {

// FIXME: the title is drawn once the text output of GDI exists; until then the caption is blank.
void draw_caption_text(HDC, const Rect&, const std::string&, COLORREF) {}

}  // namespace platform::user
