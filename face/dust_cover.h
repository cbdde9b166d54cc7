// Where the face's painting drew over the dust, kept as cells so that the next pass of the
// dust draws again only the specks lying there. Coordinates are device pixels with the
// origin at the face centre, as the painting steps use them.
#pragma once

#include <algorithm>

#include "clock/state.h"
#include "face/geometry.h"

// Anything may have been drawn over (a clear, an erase): the next pass draws every speck.
void NoteFaceCleared();
// A box drawn over, right and bottom edges excluded.
void NoteBoxDrawn(const RECT& box);
// A hand drawn with a pen this many pixels wide, as DrawHand draws it.
void NoteHandDrawn(FacePoint point, int16_t lineOnly, float lengthFactor, float widthFactor, int penWidth);

// Whether anything may have been drawn over a box (right and bottom edges excluded) since the
// current pass of the dust began.
bool BoxDrawnOver(const RECT& box);

// An empty cover of the client area, cells sized for it.
void ResetDustCover(DustCover& cover, int16_t width, int16_t height);
// Whether a speck's bounding box (inclusive, face-centre pixels) meets the cover.
bool MeetsDustCover(const DustCover& cover, int left, int top, int right, int bottom);
// The cells a bounding box (inclusive, face-centre pixels) lies in, clamped to the cover:
// columns c0..c1 and rows r0..r1, empty when c0 > c1 or r0 > r1.
struct DustCoverCells {
    int c0, c1, r0, r1;
};
inline DustCoverCells DustCoverCellsOf(const DustCover& cover, int left, int top, int right, int bottom) {
    const int dx = cover.width / 2;
    const int dy = cover.height / 2;
    return {std::max(0, (left + dx) >> cover.cellShift), std::min<int>(cover.across - 1, (right + dx) >> cover.cellShift),
            std::max(0, (top + dy) >> cover.cellShift), std::min<int>(cover.down - 1, (bottom + dy) >> cover.cellShift)};
}
// Calls draw(box) for the parts of the cover within that bounding box, as boxes in
// face-centre pixels (right and bottom excluded): runs of cells along each row of cells.
template <class Draw>
void ForEachDustCoverBox(const DustCover& cover, int left, int top, int right, int bottom, Draw draw) {
    const int cell = 1 << cover.cellShift;
    const int dx = cover.width / 2;
    const int dy = cover.height / 2;
    const auto [c0, c1, r0, r1] = DustCoverCellsOf(cover, left, top, right, bottom);
    for (int r = r0; r <= r1; ++r) {
        const uint64_t* row = cover.cells.data() + static_cast<size_t>(r) * cover.rowWords;
        for (int c = c0; c <= c1;) {
            if (!(row[c >> 6] >> (c & 63) & 1)) {
                ++c;
                continue;
            }
            const int first = c;
            while (c <= c1 && (row[c >> 6] >> (c & 63) & 1)) ++c;
            draw(RECT{first * cell - dx, r * cell - dy, c * cell - dx, (r + 1) * cell - dy});
        }
    }
}
