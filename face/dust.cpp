// Dust: a reproducible pattern of short dark lines, fully determined by the dust count and
// the wipe time, drawn a speck at a time in idle time. Model units scaled to pixels, origin
// at the face centre, y downward.
#include "face/dust.h"

#include <algorithm>
#include <bit>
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
constexpr int MOST_DUST_TILES = 8192;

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

// A speck's bounding box, inclusive, face-centre pixels.
RECT SpeckBox(const Speck& s) {
    return {std::min(s.x, s.x + s.dx), std::min(s.y, s.y + s.dy), std::max(s.x, s.x + s.dx), std::max(s.y, s.y + s.dy)};
}

int32_t ScaleKey() { return Scaled(1 << 16); }

bool IndexFits(const DustSpeckIndex& index) {
    const ClockState& c = clockState;
    return !index.states.empty() && index.seed == DustSeed() && index.width == c.clientWidth &&
           index.height == c.clientHeight && index.scaleKey == ScaleKey();
}

// Steps once through the first `specks` specks of the series and files them by tile.
void BuildDustIndex(DustSpeckIndex& index, int specks) {
    const ClockState& c = clockState;
    index = DustSpeckIndex{};
    index.seed = DustSeed();
    index.width = c.clientWidth;
    index.height = c.clientHeight;
    index.scaleKey = ScaleKey();
    index.specks = specks;
    index.reach = static_cast<int16_t>(std::abs(Scaled(SPECK_LENGTH_RANGE)) + 1);
    // Tiles grow with the face so that their count stays small.
    while ((((c.clientWidth >> index.tileShift) + 1) * ((c.clientHeight >> index.tileShift) + 1)) > MOST_DUST_TILES) {
        ++index.tileShift;
    }
    const int tile = 1 << index.tileShift;
    index.across = static_cast<int16_t>(std::max(1, (c.clientWidth + tile - 1) / tile));
    index.down = static_cast<int16_t>(std::max(1, (c.clientHeight + tile - 1) / tile));
    index.states.resize(static_cast<size_t>(specks) + 1);
    index.tileStart.assign(static_cast<size_t>(index.across) * index.down + 1, 0);
    std::vector<uint16_t> tileOf(static_cast<size_t>(specks));
    SeedRandom(DustSeed());
    for (int i = 0; i < specks; ++i) {
        index.states[i] = c.randomState;
        const RECT box = SpeckBox(NextSpeck());
        const int tx = std::clamp((box.left + c.clientWidth / 2) >> index.tileShift, 0, index.across - 1);
        const int ty = std::clamp((box.top + c.clientHeight / 2) >> index.tileShift, 0, index.down - 1);
        tileOf[i] = static_cast<uint16_t>(ty * index.across + tx);
        ++index.tileStart[tileOf[i] + 1];
    }
    index.states[specks] = c.randomState;
    for (size_t t = 1; t < index.tileStart.size(); ++t) index.tileStart[t] += index.tileStart[t - 1];
    index.tileSpecks.resize(static_cast<size_t>(specks));
    std::vector<uint32_t> next(index.tileStart.begin(), index.tileStart.end() - 1);
    for (int i = 0; i < specks; ++i) index.tileSpecks[next[tileOf[i]]++] = static_cast<uint16_t>(i);
}

// The specks a restoring pass looks at: those filed in tiles whose specks may reach the
// cover, and those the index lacks, in series order.
void PlanVisit(DustSpeckIndex& index, const DustCover& cover, int specks) {
    index.visit.assign((static_cast<size_t>(specks) + 63) / 64, 0);
    index.visitNext = 0;
    const int tile = 1 << index.tileShift;
    const int dx = cover.width / 2;
    const int dy = cover.height / 2;
    for (int ty = 0; ty < index.down; ++ty) {
        for (int tx = 0; tx < index.across; ++tx) {
            // A speck filed here starts in the tile (or, at an edge, beyond it, off the face).
            if (!MeetsDustCover(cover, tx * tile - dx, ty * tile - dy, (tx + 1) * tile - 1 + index.reach - dx,
                                (ty + 1) * tile - 1 + index.reach - dy)) {
                continue;
            }
            const size_t t = static_cast<size_t>(ty) * index.across + tx;
            for (uint32_t k = index.tileStart[t]; k < index.tileStart[t + 1]; ++k) {
                const int speck = index.tileSpecks[k];
                if (speck < specks) index.visit[speck >> 6] |= uint64_t{1} << (speck & 63);
            }
        }
    }
    for (int i = index.specks; i < specks; ++i) index.visit[i >> 6] |= uint64_t{1} << (i & 63);
}

// The next speck to look at from visitNext on, or `specks` when none is left.
int NextVisit(DustSpeckIndex& index, int specks) {
    for (size_t w = static_cast<size_t>(index.visitNext) >> 6; w < index.visit.size(); ++w) {
        uint64_t bits = index.visit[w];
        if (w == static_cast<size_t>(index.visitNext) >> 6) bits &= ~uint64_t{0} << (index.visitNext & 63);
        if (bits != 0) {
            const int speck = static_cast<int>(w * 64) + std::countr_zero(bits);
            index.visitNext = speck + 1;
            return std::min(speck, specks);
        }
    }
    index.visitNext = specks;
    return specks;
}

// Puts the series before speck number `speck`: the generator already stands there when the
// speck follows the last one drawn.
void PositionSeries(int speck) {
    ClockState& c = clockState;
    if (speck == c.specksDrawn) return;
    c.randomState = c.dustIndex.states[speck];
    c.specksDrawn = static_cast<int16_t>(speck);
}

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
    // A wiped face lets the index of its series go.
    if (c.gomi == 0) c.dustIndex = DustSpeckIndex{};
}

void DrawDustSpeck(HWND hwnd) {
    ClockState& c = clockState;
    // A new pass starts the series again from the wipe time; another wipe time is another
    // series, drawn in full.
    if (c.specksDrawn == 0) {
        if (DustSeed() != c.dustDoneSeed) c.dustPassCover.whole = true;
        DustSpeckIndex& index = c.dustIndex;
        index.visiting = !c.dustPassCover.whole && c.dustDoneSpecks > 0;
        if (index.visiting) {
            // Made again when the series outgrew it by more than a short walk.
            if (!IndexFits(index) || c.dustDoneSpecks > index.specks + SPECKS_LOOKED_AT_ONCE) {
                BuildDustIndex(index, c.dustDoneSpecks);
            }
            PlanVisit(index, c.dustPassCover, c.dustDoneSpecks);
        }
        SeedRandom(DustSeed());
    }
    // A speck the last pass drew and that lies where nothing was drawn over is still on the
    // face: it is passed over, with its draws, a run of them at a time.
    for (int looked = 1;; ++looked) {
        DustSpeckIndex& index = c.dustIndex;
        if (index.visiting && c.specksDrawn < c.dustDoneSpecks) {
            // The specks between two visited ones lie away from the cover. Once the visits
            // are done, the series already stands after the last speck when the index
            // lacked some, and the index holds the state there when it did not.
            PositionSeries(NextVisit(index, c.dustDoneSpecks));
            if (c.specksDrawn > c.gomi) break;
        }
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
        c.dustIndex.visiting = false;
        std::vector<uint64_t>().swap(c.dustIndex.visit);
    }
}
