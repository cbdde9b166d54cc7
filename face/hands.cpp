// A hand is a single line from its tip to the centre, or the outline of a kite drawn
// tip, side 1, tail, side 2, tip (the centre is the + in the middle):
//
//              tip
//             /   \    side 1: the tip turned a quarter turn anticlockwise
//     side 1 +  +  + side 2
//             \   /    side 2: side 1 mirrored through the centre
//              tail
#include <cmath>

#include "face/geometry.h"

namespace {

// A real product becomes a pixel coordinate by truncation toward zero.
int Truncated(double value) { return static_cast<int>(std::trunc(value)); }

}  // namespace

POINT HandTip(FacePoint point, float lengthFactor) {
    const double b = lengthFactor;
    return {Truncated(point.x * b), Truncated(point.y * b)};
}

HandOutline HandVertices(FacePoint point, int16_t lineOnly, float lengthFactor, float widthFactor) {
    const double x = point.x;
    const double y = point.y;
    const double b = lengthFactor;
    const double c = widthFactor;
    const double tail = HAND_TAIL;
    const POINT tip = HandTip(point, lengthFactor);
    if (lineOnly != 0) return {{tip, {0, 0}}, 2};
    return {{tip,
             {Truncated(y * c), Truncated(-(x * c))},
             {Truncated(x * b * tail), Truncated(y * b * tail)},
             {Truncated(-(y * c)), Truncated(x * c)},
             tip},
            5};
}

void DrawHand(HDC dc, FacePoint point, int16_t lineOnly, float lengthFactor, float widthFactor) {
    const HandOutline hand = HandVertices(point, lineOnly, lengthFactor, widthFactor);
    MoveTo(dc, hand.points[0].x, hand.points[0].y);
    for (int i = 1; i < hand.count; ++i) LineTo(dc, hand.points[i].x, hand.points[i].y);
}
