// The face's geometry: the table of 60 points, the mark sizes and the hand outlines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "clock/state.h"
#include "face/geometry.h"
#include "face/paint.h"
#include "platform/gdi/objects.h"
#include "platform/host/headless_host.h"
#include "platform/runtime.h"
#include "tests/support/program_run.h"

namespace {

struct PointCase {
    int index;
    int16_t x, y;
};

void BuildFor(int16_t width, int16_t height) {
    testing_support::reset_clock_globals();
    faceGeometry.scale = static_cast<float>(std::min(width, height)) * FACE_SCALE_PER_PIXEL;
    BuildFacePoints();
    PrepareTickGeometry(width, height);
}

TEST(FaceGeometry, TwoHundredSquareGivesTheExampleTable) {
    BuildFor(200, 200);
    for (const PointCase& p : {PointCase{0, 0, -90}, PointCase{5, 45, -77}, PointCase{7, 60, -66},
                               PointCase{15, 90, 0}, PointCase{30, 0, 90}, PointCase{45, -90, 0}}) {
        SCOPED_TRACE(p.index);
        EXPECT_EQ(faceGeometry.points[p.index].x, p.x);
        EXPECT_EQ(faceGeometry.points[p.index].y, p.y);
    }
    EXPECT_EQ(faceGeometry.cardinalLength, 28);
    EXPECT_EQ(faceGeometry.hourMarkHalf, 3);
    EXPECT_EQ(faceGeometry.minuteMarkHalf, 1);
}

// The points come from a table of sines and cosines: every window size must give the points
// that the C library's sin and cos of each step give.
TEST(FaceGeometry, PointsAreTheLibrarysTrigonometryAtEverySize) {
    for (int side = 1; side <= 4400; ++side) {
        BuildFor(static_cast<int16_t>(side), static_cast<int16_t>(side));
        const double scale = faceGeometry.scale;
        for (int i = 0; i < FACE_POINTS; ++i) {
            const double a = i * FACE_STEP_ANGLE;
            const FacePoint& p = faceGeometry.points[i];
            if (p.x != static_cast<int16_t>(std::trunc(std::sin(a) * scale * FACE_RADIUS)) ||
                p.y != static_cast<int16_t>(-std::trunc(std::cos(a) * scale * FACE_RADIUS))) {
                FAIL() << "side " << side << ", point " << i;
            }
        }
    }
}

TEST(FaceGeometry, AnIconSizedFaceAndTheStartBeforeAnySize) {
    testing_support::reset_clock_globals();
    BuildFacePoints();  // the scale is still 0 at start-up
    for (const FacePoint& p : faceGeometry.points) EXPECT_TRUE(p.x == 0 && p.y == 0);
    BuildFor(32, 32);
    EXPECT_FLOAT_EQ(faceGeometry.scale, 0.016f);
    EXPECT_EQ(faceGeometry.points[0].y, -14);
    EXPECT_EQ(faceGeometry.points[15].x, 14);
    EXPECT_EQ(faceGeometry.cardinalLength, 4);
    EXPECT_EQ(faceGeometry.hourMarkHalf, 1);
    EXPECT_EQ(faceGeometry.minuteMarkHalf, 1);
}

// Records the lines DrawHand draws, through a memory DC whose current position it reads.
class HandOutline : public ::testing::Test {
protected:
    void SetUp() override {
        platform::host::HeadlessHost::Options options;
        platform::start_runtime(std::make_unique<platform::host::HeadlessHost>(options));
    }
    void TearDown() override { platform::stop_runtime(); }
};

TEST_F(HandOutline, TheHourHandAtTwelveIsTheExampleKite) {
    BuildFor(200, 200);
    // Draw the kite into a bitmap and check that each vertex of the example is on it and
    // that the tail and the two sides truncate toward zero.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 200);
    HBITMAP old = SelectObject(dc, bitmap);
    RECT all{0, 0, 200, 200};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetViewportOrg(dc, 100, 100);
    DrawHand(dc, faceGeometry.points[0], 0, HOUR_HAND_LENGTH, HOUR_HAND_WIDTH);
    const DWORD end = GetCurrentPosition(dc);
    EXPECT_EQ(SignedLowWord(end), 0);
    EXPECT_EQ(SignedHighWord(end), -54) << "the outline closes at the tip";
    // (0,-54) -> (-5,0) -> (0,10) -> (5,0) -> (0,-54): each vertex but the closing tip is lit.
    for (POINT p : {POINT{0, -54}, POINT{-5, 0}, POINT{0, 10}, POINT{5, 0}}) {
        EXPECT_EQ(GetPixel(dc, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
    }
    EXPECT_EQ(GetPixel(dc, -6, 0), RGB(255, 255, 255)) << "-5.625 truncates to -5, not -6";
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255)) << "the outline is not filled";
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace
