// Dust: a reproducible pattern of short dark lines, fully determined by the dust count and
// the wipe time, drawn a speck at a time in idle time. Model units scaled to pixels, origin
// at the face centre, y downward.
#include "face/dust.h"

#include <algorithm>
#include <cmath>

#include "clock/random.h"
#include "clock/state.h"
#include "face/dust_cover.h"
#include "face/geometry.h"
#include "face/paint.h"

namespace {

constexpr int SPECK_COLOR_RANGE = 150;
constexpr int SPECK_X_RANGE = 3000;
constexpr int SPECK_Y_RANGE = 2500;
constexpr int SPECK_Y_BIAS = 700;  // the specks gather below the centre
constexpr int SPECK_LENGTH_RANGE = 50;
// A restoring pass looks at this many specks at most between two looks at the queue.
constexpr int SPECKS_LOOKED_AT_ONCE = 512;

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

// A speck as the series gives it: colour, start and step, face-centre pixels.
struct Speck {
    COLORREF color;
    int x, y, dx, dy;
};

// The next speck's eleven draws: green, red, blue, the start, the length and direction.
Speck NextSpeck() {
    const int green = Draw(SPECK_COLOR_RANGE);
    const int red = Draw(SPECK_COLOR_RANGE);
    const int blue = Draw(SPECK_COLOR_RANGE);
    const int a = Draw(SPECK_X_RANGE);
    const int b = Draw(SPECK_X_RANGE);
    const int cc = Draw(SPECK_Y_RANGE);
    const int e = Draw(SPECK_Y_RANGE);
    const int f1 = Draw(SPECK_LENGTH_RANGE);
    const int f2 = Draw(SPECK_LENGTH_RANGE);
    const int g1 = Draw(SPECK_LENGTH_RANGE);
    const int g2 = Draw(SPECK_LENGTH_RANGE);
    return {RGB(red, green, blue), Scaled(a - b), Scaled(cc - e + SPECK_Y_BIAS), Scaled(f1 - f2), Scaled(g1 - g2)};
}

// Draws a speck with the DC's pen, in a DC whose origin is the face centre; the end point
// itself is not drawn.
void DrawSpeckLine(HDC hdc, const Speck& s) {
    MoveTo(hdc, s.x, s.y);
    // A speck over the second hand goes under it, so that it keeps its colour once the hand
    // has moved on: the hand is inverted away and back around it.
    const bool underHand = (s.dx != 0 || s.dy != 0) && MayTouchSecondHand({s.x, s.y}, {s.x + s.dx, s.y + s.dy});
    if (underHand) {
        InvertShownSecondHand(hdc);
        MoveTo(hdc, s.x, s.y);
    }
    LineTo(hdc, s.x + s.dx, s.y + s.dy);
    if (underHand) InvertShownSecondHand(hdc);
}

// Draws a speck in full, or only within the parts of `cover` it meets.
void DrawSpeckOnFace(HWND hwnd, const Speck& s, const DustCover* cover) {
    const ClockState& c = clockState;
    HDC hdc = GetDC(hwnd);
    HPEN previous = SelectObject(hdc, CreatePen(PS_SOLID, 1, s.color));
    SetViewportOrg(hdc, c.clientWidth / 2, c.clientHeight / 2);
    if (cover) {
        ForEachDustCoverBox(*cover, std::min(s.x, s.x + s.dx), std::min(s.y, s.y + s.dy), std::max(s.x, s.x + s.dx),
                            std::max(s.y, s.y + s.dy), [&](const RECT& box) {
                                const int saved = SaveDC(hdc);
                                IntersectClipRect(hdc, box.left, box.top, box.right, box.bottom);
                                DrawSpeckLine(hdc, s);
                                RestoreDC(hdc, saved);
                            });
    } else {
        DrawSpeckLine(hdc, s);
    }
    DeleteObject(SelectObject(hdc, previous));
    ReleaseDC(hwnd, hdc);
}

uint16_t DustSeed() { return static_cast<uint16_t>(clockState.clsTime & 0xFFFF); }

}  // namespace

bool FaceHoldsLastDustPass() {
    const ClockState& c = clockState;
    return c.dustPassDone && c.dustDoneSeed == DustSeed() && !c.dustDrawnOver.whole &&
           c.dustDrawnOver.width == c.clientWidth && c.dustDrawnOver.height == c.clientHeight &&
           c.gomi + 1 >= c.dustDoneSpecks;
}

void RestartDust() {
    ClockState& c = clockState;
    // The face still holds the last pass where it was not drawn over: this pass restores
    // only that. Otherwise every speck is drawn.
    const bool holdsLastPass = FaceHoldsLastDustPass();
    std::swap(c.dustPassCover, c.dustDrawnOver);
    if (!holdsLastPass) c.dustPassCover.whole = true;
    ResetDustCover(c.dustDrawnOver, c.clientWidth, c.clientHeight);
    c.dustPassDone = false;
    c.specksDrawn = 0;
}

void DrawDustSpeck(HWND hwnd) {
    ClockState& c = clockState;
    // A new pass starts the series again from the wipe time; another wipe time is another
    // series, drawn in full.
    if (c.specksDrawn == 0) {
        SeedRandom(DustSeed());
        if (DustSeed() != c.dustDoneSeed) c.dustPassCover.whole = true;
    }
    // A speck the last pass drew and that lies where nothing was drawn over is still on the
    // face: it is passed over, with its draws, a run of them at a time.
    for (int looked = 1;; ++looked) {
        const Speck s = NextSpeck();
        const bool restoring = !c.dustPassCover.whole && c.specksDrawn < c.dustDoneSpecks;
        ++c.specksDrawn;
        if (!restoring) {
            DrawSpeckOnFace(hwnd, s, nullptr);
            break;
        }
        if ((s.dx != 0 || s.dy != 0) &&
            MeetsDustCover(c.dustPassCover, std::min(s.x, s.x + s.dx), std::min(s.y, s.y + s.dy),
                           std::max(s.x, s.x + s.dx), std::max(s.y, s.y + s.dy))) {
            DrawSpeckOnFace(hwnd, s, &c.dustPassCover);
            break;
        }
        if (c.specksDrawn > c.gomi || looked == SPECKS_LOOKED_AT_ONCE) break;
    }
    if (c.specksDrawn > c.gomi) {
        c.dustPassDone = true;
        c.dustDoneSeed = DustSeed();
        c.dustDoneSpecks = c.specksDrawn;
    }
}
