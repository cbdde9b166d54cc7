// The cover of drawn-over cells. A cell is marked whenever something drawn may have touched
// one of its pixels, so the cover errs only toward drawing a speck again needlessly.
#include "face/dust_cover.h"

#include <cstdlib>

namespace {

// Cells grow with the face, so that the cover of a large face stays small.
int16_t CellShiftFor(int16_t width, int16_t height) {
    const int smaller = std::min(width, height);
    return static_cast<int16_t>(smaller > 1200 ? 3 : smaller > 600 ? 2 : 1);
}

// Marks the cells under a box of client pixels (right and bottom excluded).
void MarkClientBox(DustCover& cover, int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min<int>(right, cover.width);
    bottom = std::min<int>(bottom, cover.height);
    if (left >= right || top >= bottom) return;
    const int c0 = left >> cover.cellShift;
    const int c1 = (right - 1) >> cover.cellShift;
    const int r0 = top >> cover.cellShift;
    const int r1 = (bottom - 1) >> cover.cellShift;
    for (int r = r0; r <= r1; ++r) {
        uint64_t* row = cover.cells.data() + static_cast<size_t>(r) * cover.rowWords;
        for (int c = c0; c <= c1; ++c) row[c >> 6] |= uint64_t{1} << (c & 63);
    }
}

void MarkBox(int left, int top, int right, int bottom) {
    DustCover& cover = clockState.dustDrawnOver;
    if (cover.whole) return;
    MarkClientBox(cover, left + cover.width / 2, top + cover.height / 2, right + cover.width / 2,
                  bottom + cover.height / 2);
}

// A line drawn with a pen `reach` pixels around it at most: boxes along it, each reaching
// past the next point.
void MarkLine(POINT from, POINT to, int reach) {
    const int length = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    const int steps = length / reach + 1;
    for (int i = 0; i <= steps; ++i) {
        const int x = from.x + (to.x - from.x) * i / steps;
        const int y = from.y + (to.y - from.y) * i / steps;
        MarkBox(x - reach, y - reach, x + reach + 1, y + reach + 1);
    }
}

}  // namespace

void NoteFaceCleared() { clockState.dustDrawnOver.whole = true; }

void NoteBoxDrawn(const RECT& box) { MarkBox(box.left, box.top, box.right, box.bottom); }

void NoteHandDrawn(FacePoint point, int16_t lineOnly, float lengthFactor, float widthFactor, int penWidth) {
    if (clockState.dustDrawnOver.whole) return;
    const HandOutline hand = HandVertices(point, lineOnly, lengthFactor, widthFactor);
    // Half the pen, and two pixels for the rounding of its ends and of its frame.
    const int reach = std::max(penWidth, 1) / 2 + 2;
    for (int i = 1; i < hand.count; ++i) MarkLine(hand.points[i - 1], hand.points[i], reach);
}

bool BoxDrawnOver(const RECT& box) {
    const DustCover& cover = clockState.dustDrawnOver;
    if (cover.whole) return true;
    if (box.left >= box.right || box.top >= box.bottom) return false;
    return MeetsDustCover(cover, box.left, box.top, box.right - 1, box.bottom - 1);
}

void ResetDustCover(DustCover& cover, int16_t width, int16_t height) {
    cover.whole = false;
    cover.width = std::max<int16_t>(width, 0);
    cover.height = std::max<int16_t>(height, 0);
    cover.cellShift = CellShiftFor(cover.width, cover.height);
    const int cell = 1 << cover.cellShift;
    cover.across = static_cast<int16_t>((cover.width + cell - 1) / cell);
    cover.down = static_cast<int16_t>((cover.height + cell - 1) / cell);
    cover.rowWords = static_cast<int16_t>((cover.across + 63) / 64);
    cover.cells.assign(static_cast<size_t>(cover.rowWords) * cover.down, 0);
}

bool MeetsDustCover(const DustCover& cover, int left, int top, int right, int bottom) {
    const auto [c0, c1, r0, r1] = DustCoverCellsOf(cover, left, top, right, bottom);
    if (c0 > c1 || r0 > r1) return false;
    // The columns' bits in each word of a row.
    for (int r = r0; r <= r1; ++r) {
        const uint64_t* row = cover.cells.data() + static_cast<size_t>(r) * cover.rowWords;
        for (int w = c0 >> 6; w <= c1 >> 6; ++w) {
            const int lo = w == c0 >> 6 ? c0 & 63 : 0;
            const int hi = w == c1 >> 6 ? c1 & 63 : 63;
            const uint64_t mask = (hi == 63 ? ~uint64_t{0} : (uint64_t{1} << (hi + 1)) - 1) & ~((uint64_t{1} << lo) - 1);
            if (row[w] & mask) return true;
        }
    }
    return false;
}
