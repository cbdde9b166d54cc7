#include "platform/user/frame_text.h"

namespace platform::user {

void draw_caption_text(HDC hdc, const Rect& area, const std::string& text, COLORREF color) {
    if (area.empty() || text.empty()) return;
    // The caption clips the title: a DC limited to the title area would cost a new DC, so
    // the text is shortened until it fits instead.
    HFONT previous = SelectObject(hdc, HFONT(static_cast<HGDIOBJ>(GetStockObject(SYSTEM_FONT))));
    std::string shown = text;
    for (auto newline = shown.find('\n'); newline != std::string::npos; newline = shown.find('\n')) shown[newline] = ' ';
    int width = LOWORD(GetTextExtent(hdc, shown.c_str(), static_cast<int>(shown.size())));
    while (!shown.empty() && width > area.width() - 4) {
        shown.pop_back();
        width = LOWORD(GetTextExtent(hdc, shown.c_str(), static_cast<int>(shown.size())));
    }
    const int height = HIWORD(GetTextExtent(hdc, "X", 1));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, color);
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    TextOut(hdc, area.left + (area.width() - width) / 2, area.top + (area.height() - height) / 2, shown.c_str(),
            static_cast<int>(shown.size()));
    SelectObject(hdc, previous);
}

}  // namespace platform::user
