// Drawing the readouts. Device pixels, origin at the face centre.
#include "face/readouts.h"

#include <cmath>
#include <cstring>

#include "clock/state.h"
#include "face/geometry.h"
#include "face/paint.h"
#include "res/names.h"

namespace {

// Draws the readout lines, or puts them into the window title while the clock is minimised. The
// texts come from the Make functions, and the measured boxes are kept in clockState. The date and
// time boxes are set anew at each drawing, while the countdown's box lives on until the next one,
// which needs it to clear what a longer text covered. TIMER_RUNNING_MAX decides which line gets
// the title: above it the time, otherwise the countdown.
constexpr UINT ALIGN_ABOVE = TA_CENTER | TA_BOTTOM;       // 14
constexpr UINT ALIGN_BELOW = TA_CENTER | TA_TOP;          // 6
constexpr UINT ALIGN_CORNER = TA_RIGHT | TA_BOTTOM;       // 10

void FillReadoutFont() {
    LOGFONT& f = clockState.readoutFont;
    // The fields not set here keep what readoutFont already holds.
    f.lfHeight = static_cast<int16_t>(Scaled(READOUT_FONT_HEIGHT));
    f.lfWidth = 0;
    f.lfWeight = static_cast<int16_t>(clockState.bold ? FW_BOLD : FW_MEDIUM);
    f.lfItalic = static_cast<BYTE>(clockState.italic & 0xFF);
    f.lfUnderline = static_cast<BYTE>(clockState.underline & 0xFF);
}

// Draws a line centred on the vertical through the face centre and returns its text box.
RECT DrawLine(HDC hdc, const char* text, UINT align, int y) {
    const int count = static_cast<int>(std::strlen(text));
    SetTextAlign(hdc, align);
    TextOut(hdc, 0, y, text, count);
    const DWORD extent = GetTextExtent(hdc, text, count);
    const int width = LOWORD(extent);
    // With bottom alignment y is the lower edge of the text, so the box reaches up from it.
    const int top = (align & TA_BOTTOM) ? y - HIWORD(extent) : y;
    // An odd width keeps its last pixel on the right: 25 gives -12 to 13.
    return {-(width / 2), top, width - width / 2, top + HIWORD(extent)};
}

}  // namespace

void DrawFaceReadouts(HWND hwnd, HDC hdc, const ReadoutColors& colors, bool smallFace) {
    ClockState& c = clockState;
    // Emptied first, so that a line not drawn this time leaves no old box behind.
    c.dateLineBox = RECT{};
    c.timeLineBox = RECT{};
    // Text over the face as it stands, no box behind it.
    SetBkColor(hdc, colors.background);
    SetBkMode(hdc, TRANSPARENT);
    // The date line, in the readout font, in a face large enough for it.
    HFONT font = nullptr;
    HFONT previous = nullptr;
    if (!smallFace) {
        FillReadoutFont();
        font = CreateFontIndirect(&clockState.readoutFont);
        // The old font is kept because the new one must be out of the DC before it is deleted.
        previous = SelectObject(hdc, font);
        SetTextColor(hdc, colors.character);
        if (c.dateStyle != 0) {
            char date[READOUT_SIZE];
            MakeDateLine(date);
            c.dateLineBox = DrawLine(hdc, date, ALIGN_ABOVE, -Scaled(BOX_INNER_EDGE));
        }
    }
    // The time line; in a small face the time line is made for the title only.
    if (c.timeStyle != 0) {
        char time[READOUT_SIZE];
        MakeTimeLine(time);
        if (!smallFace) c.timeLineBox = DrawLine(hdc, time, ALIGN_BELOW, Scaled(BOX_INNER_EDGE));
        // While a countdown runs, the title is left to DrawCountdownReadout.
        if (IsIconic(hwnd) && c.timerLeft > TIMER_RUNNING_MAX) SetIconTitle(hwnd, time);
    }
    // The context's own font back, ours deleted.
    if (!smallFace) {
        SelectObject(hdc, previous);
        DeleteObject(font);
    }
}

void DrawCountdownReadout(HWND hwnd, HDC hdc, const ReadoutColors& colors, int halfWidth, int halfHeight) {
    const int16_t left = clockState.timerLeft;
    if (left > TIMER_RUNNING_MAX) return;
    char text[READOUT_SIZE];
    MakeTimerLine(text, left);
    if (IsIconic(hwnd)) {
        SetIconTitle(hwnd, text);
        return;
    }
    const int count = static_cast<int>(std::strlen(text));
    const DWORD extent = GetTextExtent(hdc, text, count);
    // The box grows up and to the left from the corner: a text 40 wide with halfWidth 100 starts
    // at 60.
    const RECT box{halfWidth - LOWORD(extent), halfHeight - HIWORD(extent), halfWidth, halfHeight};
    // A shorter text than the last one (10:00, then 9:59) clears what the longer one covered.
    // The second hand may cross there: what is cleared lies under it.
    RECT& shown = clockState.timerReadoutBox;
    // When the new box covers the old one, the opaque text below paints over it and nothing needs
    // clearing.
    const bool inside = shown.left >= box.left && shown.top >= box.top && shown.right <= box.right &&
                        shown.bottom <= box.bottom;
    if (!IsRectEmpty(&shown) && !inside) {
        HBRUSH background = CreateSolidBrush(colors.background);
        // Inverting twice restores the pixels, so this takes the hand away and the second call
        // puts it back over the cleared ground.
        InvertShownSecondHand(hdc);
        FillRect(hdc, &shown, background);
        InvertShownSecondHand(hdc);
        DeleteObject(background);
    }
    shown = box;
    SetTextAlign(hdc, ALIGN_CORNER);
    SetTextColor(hdc, colors.character);
    SetBkColor(hdc, colors.background);
    // Opaque, so that the new digits replace the old ones instead of piling up on them.
    SetBkMode(hdc, OPAQUE);
    TextOut(hdc, halfWidth, halfHeight, text, count);
}

void SetIconTitle(HWND hwnd, const char* readout) {
    int wrap = 0;
    // If the setting cannot be read, wrap stays 0 and the title stays on one line.
    SystemParametersInfo(SPI_GETICONTITLEWRAP, 0, &wrap, 0);
    char title[ICON_TITLE_SIZE];
    const size_t name = std::strlen(PRODUCT_NAME);
    std::memcpy(title, PRODUCT_NAME, name);
    // The readout may not overrun the title: it keeps what fits.
    std::strncpy(title + name, readout, sizeof title - name - 1);
    // strncpy writes no terminator when it cuts the text.
    title[sizeof title - 1] = '\0';
    // The blank that begins a readout becomes the line break after the name.
    if (wrap == 1 && title[name] == ' ') title[name] = '\n';
    SetWindowText(hwnd, title);
}
