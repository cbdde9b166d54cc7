#include "face/geometry.h"

#include <cmath>

FaceGeometry faceGeometry;

void BuildFacePoints() {
    // Products are formed in double from the single-precision scale, then truncated.
    const double scale = faceGeometry.scale;
    for (int i = 0; i < FACE_POINTS; ++i) {
        const double a = i * FACE_STEP_ANGLE;
        faceGeometry.points[i].x = static_cast<int16_t>(std::trunc(std::sin(a) * scale * FACE_RADIUS));
        faceGeometry.points[i].y = static_cast<int16_t>(-std::trunc(std::cos(a) * scale * FACE_RADIUS));
    }
}
