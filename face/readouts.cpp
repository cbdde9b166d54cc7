// Drawing the readouts. Device pixels, origin at the face centre.
#include "face/readouts.h"

#include <cmath>
#include <cstring>

#include "clock/state.h"
#include "face/geometry.h"

namespace {

constexpr const char* PRODUCT_NAME = "Horovane";
constexpr UINT ALIGN_ABOVE = TA_CENTER | TA_BOTTOM;       // 14
constexpr UINT ALIGN_BELOW = TA_CENTER | TA_TOP;          // 6
constexpr UINT ALIGN_CORNER = TA_RIGHT | TA_BOTTOM;       // 10

int Scaled(float modelUnits) { return static_cast<int>(std::trunc(static_cast<double>(modelUnits) * faceGeometry.scale)); }

void FillReadoutFont() {
    LOGFONT& f = clockState.readoutFont;
    f.lfHeight = static_cast<int16_t>(Scaled(READOUT_FONT_HEIGHT));
    f.lfWidth = 0;
    f.lfWeight = static_cast<int16_t>(clockState.bold ? FW_BOLD : FW_MEDIUM);
    f.lfItalic = static_cast<BYTE>(clockState.italic & 0xFF);
    f.lfUnderline = static_cast<BYTE>(clockState.underline & 0xFF);
}

void DrawLine(HDC hdc, const char* text, UINT align, int y) {
    SetTextAlign(hdc, align);
    TextOut(hdc, 0, y, text, static_cast<int>(std::strlen(text)));
}

}  // namespace

void DrawFaceReadouts(HWND hwnd, HDC hdc, const ReadoutColors& colors, bool smallFace) {
    const ClockState& c = clockState;
    // 1.
    SetBkColor(hdc, colors.background);
    SetBkMode(hdc, TRANSPARENT);
    // 2.
    HFONT font = nullptr;
    HFONT previous = nullptr;
    if (!smallFace) {
        FillReadoutFont();
        font = CreateFontIndirect(&clockState.readoutFont);
        previous = SelectObject(hdc, font);
        SetTextColor(hdc, colors.character);
        if (c.dateStyle != 0) {
            char date[READOUT_SIZE];
            MakeDateLine(date);
            DrawLine(hdc, date, ALIGN_ABOVE, -Scaled(BOX_INNER_EDGE));
        }
    }
    // 3. In a small face the time line is made for the title only.
    if (c.timeStyle != 0) {
        char time[READOUT_SIZE];
        MakeTimeLine(time);
        if (!smallFace) DrawLine(hdc, time, ALIGN_BELOW, Scaled(BOX_INNER_EDGE));
        if (IsIconic(hwnd) && c.timerLeft > 6000) SetIconTitle(hwnd, time);
    }
    // 4.
    if (!smallFace) {
        SelectObject(hdc, previous);
        DeleteObject(font);
    }
}

void DrawCountdownReadout(HWND hwnd, HDC hdc, const ReadoutColors& colors, int halfWidth, int halfHeight) {
    const int16_t left = clockState.timerLeft;
    if (left > 6000) return;
    char text[READOUT_SIZE];
    MakeTimerLine(text, left);
    if (IsIconic(hwnd)) {
        SetIconTitle(hwnd, text);
        return;
    }
    SetTextAlign(hdc, ALIGN_CORNER);
    SetTextColor(hdc, colors.character);
    SetBkColor(hdc, colors.background);
    SetBkMode(hdc, OPAQUE);
    TextOut(hdc, halfWidth, halfHeight, text, static_cast<int>(std::strlen(text)));
}

void SetIconTitle(HWND hwnd, const char* readout) {
    int wrap = 0;
    SystemParametersInfo(SPI_GETICONTITLEWRAP, 0, &wrap, 0);
    char title[ICON_TITLE_SIZE];
    const size_t name = std::strlen(PRODUCT_NAME);
    std::memcpy(title, PRODUCT_NAME, name);
    // The readout may not overrun the title: it keeps what fits.
    std::strncpy(title + name, readout, sizeof title - name - 1);
    title[sizeof title - 1] = '\0';
    if (wrap == 1 && title[name] == ' ') title[name] = '\n';
    SetWindowText(hwnd, title);
}
