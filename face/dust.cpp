// Dust: a reproducible pattern of short dark lines, fully determined by the dust count and
// the wipe time, drawn a speck at a time in idle time. Model units scaled to pixels, origin
// at the face centre, y downward.
#include "face/dust.h"

#include <cmath>

#include "clock/random.h"
#include "clock/state.h"
#include "face/geometry.h"

namespace {

constexpr int SPECK_COLOR_RANGE = 150;
constexpr int SPECK_X_RANGE = 3000;
constexpr int SPECK_Y_RANGE = 2500;
constexpr int SPECK_Y_BIAS = 700;  // the specks gather below the centre
constexpr int SPECK_LENGTH_RANGE = 50;

int Draw(int range) { return NextRandom() % range; }

int Scaled(int modelUnits) { return static_cast<int>(std::trunc(modelUnits * static_cast<double>(faceGeometry.scale))); }

}  // namespace

void DrawDustSpeck(HWND hwnd) {
    ClockState& c = clockState;
    // 1. A new pass starts the series again from the wipe time.
    if (c.specksDrawn == 0) SeedRandom(static_cast<uint16_t>(c.clsTime & 0xFFFF));
    // 2, 3. The context and a pen of a dark colour, drawn green, red, blue.
    HDC hdc = GetDC(hwnd);
    const int green = Draw(SPECK_COLOR_RANGE);
    const int red = Draw(SPECK_COLOR_RANGE);
    const int blue = Draw(SPECK_COLOR_RANGE);
    HPEN previous = SelectObject(hdc, CreatePen(PS_SOLID, 1, RGB(red, green, blue)));
    // 4, 5. The start.
    const int a = Draw(SPECK_X_RANGE);
    const int b = Draw(SPECK_X_RANGE);
    const int x = Scaled(a - b);
    const int cc = Draw(SPECK_Y_RANGE);
    const int e = Draw(SPECK_Y_RANGE);
    const int y = Scaled(cc - e + SPECK_Y_BIAS);
    // 6, 7. From the face centre.
    SetViewportOrg(hdc, c.clientWidth / 2, c.clientHeight / 2);
    MoveTo(hdc, x, y);
    // 8, 9. The speck's length and direction; the end point itself is not drawn.
    const int f1 = Draw(SPECK_LENGTH_RANGE);
    const int f2 = Draw(SPECK_LENGTH_RANGE);
    const int dx = Scaled(f1 - f2);
    const int g1 = Draw(SPECK_LENGTH_RANGE);
    const int g2 = Draw(SPECK_LENGTH_RANGE);
    const int dy = Scaled(g1 - g2);
    LineTo(hdc, x + dx, y + dy);
    // 10, 11.
    DeleteObject(SelectObject(hdc, previous));
    ReleaseDC(hwnd, hdc);
    ++c.specksDrawn;
}
