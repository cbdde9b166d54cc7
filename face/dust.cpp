// Dust: a reproducible pattern of short dark lines, fully determined by the dust count and
// the wipe time, drawn a speck at a time in idle time. Model units scaled to pixels, origin
// at the face centre, y downward.
#include "face/dust.h"

#include <algorithm>
#include <cmath>

#include "clock/random.h"
#include "clock/state.h"
#include "face/geometry.h"
#include "face/paint.h"

namespace {

constexpr int SPECK_COLOR_RANGE = 150;
constexpr int SPECK_X_RANGE = 3000;
constexpr int SPECK_Y_RANGE = 2500;
constexpr int SPECK_Y_BIAS = 700;  // the specks gather below the centre
constexpr int SPECK_LENGTH_RANGE = 50;

int Draw(int range) { return NextRandom() % range; }

double DistanceToSegment(POINT p, POINT a, POINT b) {
    const double vx = b.x - a.x;
    const double vy = b.y - a.y;
    const double length2 = vx * vx + vy * vy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

bool SegmentsCross(POINT a, POINT b, POINT c, POINT d) {
    auto side = [](POINT p, POINT q, POINT r) {
        const int64_t turn = static_cast<int64_t>(q.x - p.x) * (r.y - p.y) - static_cast<int64_t>(q.y - p.y) * (r.x - p.x);
        return (turn > 0) - (turn < 0);
    };
    return side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0;
}

// Whether a speck from `from` to `to` may share a pixel with the second hand the face shows.
// A thin line's pixels lie within half a pixel of its segment, so lines more than a pixel
// apart share none; the margin keeps the answer on the safe side.
bool MayTouchSecondHand(POINT from, POINT to) {
    const int16_t shown = clockState.prevSecond;
    if (shown < 0) return false;
    const POINT tip = HandTip(faceGeometry.points[shown], SECOND_HAND_LENGTH);
    const POINT centre{0, 0};
    if (std::max(from.x, to.x) + 2 < std::min(tip.x, 0) || std::min(from.x, to.x) - 2 > std::max(tip.x, 0) ||
        std::max(from.y, to.y) + 2 < std::min(tip.y, 0) || std::min(from.y, to.y) - 2 > std::max(tip.y, 0)) {
        return false;
    }
    if (SegmentsCross(from, to, tip, centre)) return true;
    return std::min({DistanceToSegment(from, tip, centre), DistanceToSegment(to, tip, centre),
                     DistanceToSegment(tip, from, to), DistanceToSegment(centre, from, to)}) <= 1.5;
}

}  // namespace

void RestartDust() { clockState.specksDrawn = 0; }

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
    // A speck over the second hand goes under it, so that it keeps its colour once the hand
    // has moved on: the hand is inverted away and back around it.
    const bool underHand = (dx != 0 || dy != 0) && MayTouchSecondHand({x, y}, {x + dx, y + dy});
    if (underHand) {
        InvertShownSecondHand(hdc);
        MoveTo(hdc, x, y);
    }
    LineTo(hdc, x + dx, y + dy);
    if (underHand) InvertShownSecondHand(hdc);
    // 10, 11.
    DeleteObject(SelectObject(hdc, previous));
    ReleaseDC(hwnd, hdc);
    ++c.specksDrawn;
}
