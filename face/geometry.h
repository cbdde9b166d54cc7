// The face in model units and its scaling to the window: the smaller client side spans
// 2000 model units; device pixels, origin at the face centre, y downward.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/win16.h"

inline constexpr float FACE_SCALE_PER_PIXEL = 0.0005f;
inline constexpr double FACE_RADIUS = 900.0;
inline constexpr double FACE_STEP_ANGLE = 0.104719755;  // radians between neighbouring points
inline constexpr float HOUR_HAND_LENGTH = 0.6f;
inline constexpr float HOUR_HAND_WIDTH = 0.0625f;
inline constexpr float MINUTE_HAND_LENGTH = 0.9f;
inline constexpr float MINUTE_HAND_WIDTH = 1.0f / 23.0f;
inline constexpr float SECOND_HAND_LENGTH = 0.9f;
inline constexpr float SECOND_HAND_WIDTH = 0.0f;
inline constexpr float HAND_TAIL = -0.2f;
inline constexpr float SMALL_HOUR_PEN = 85.0f;
inline constexpr float SMALL_MINUTE_PEN = 60.0f;
inline constexpr float DATE_BOX_HALF_WIDTH = 760.0f;
inline constexpr float BOX_OUTER_EDGE = 450.0f;
inline constexpr float BOX_INNER_EDGE = 200.0f;
inline constexpr float TIME_BOX_HALF_WIDTH = 550.0f;
inline constexpr float READOUT_FONT_HEIGHT = 250.0f;
inline constexpr int FACE_POINTS = 60;
inline constexpr int SMALL_FACE_LIMIT = 50;  // a client side below this draws the small face

struct FacePoint {
    int16_t x = 0;
    int16_t y = 0;
};

struct FaceGeometry {
    float scale = 0.0f;  // pixels per model unit
    FacePoint points[FACE_POINTS] = {};  // index 0 at 12 o'clock, clockwise
    int16_t cardinalLength = 0;
    int16_t hourMarkHalf = 0;
    int16_t minuteMarkHalf = 0;
};

extern FaceGeometry faceGeometry;

// Model units as pixels at the current scale, truncated toward zero.
inline int Scaled(double modelUnits) {
    return static_cast<int>(modelUnits * static_cast<double>(faceGeometry.scale));
}

void BuildFacePoints();

// A hand's vertices in the order DrawHand draws them: tip and centre, or the kite's five.
struct HandOutline {
    POINT points[5];
    int count;
};
HandOutline HandVertices(FacePoint point, int16_t lineOnly, float lengthFactor, float widthFactor);

// Draws one hand from a face point with the DC's pen and raster operation, deterministically,
// so that drawing it again with an erasing or inverting pen removes it. The DC's origin is
// already at the face centre.
void DrawHand(HDC dc, FacePoint point, int16_t lineOnly, float lengthFactor, float widthFactor);
// Where DrawHand puts the tip of a hand of this length at this face point.
POINT HandTip(FacePoint point, float lengthFactor);
