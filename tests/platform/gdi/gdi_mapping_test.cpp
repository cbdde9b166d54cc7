// Mapping modes: origins, extents, the isotropic correction and the y flip.
#include <gtest/gtest.h>

#include "platform/gdi/objects.h"
#include "platform/win16.h"
#include "tests/support/golden.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The casts to WORD keep the low 16 bits, so a negative coordinate survives as two's complement:
// packed(10, -20) has 0x000A in the low word and 0xFFEC in the high one, 0xFFEC000A in all.
DWORD packed(int x, int y) { return static_cast<DWORD>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))); }

class Mapping : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::use_private_environment();
        surface.resize(300, 240, 0xFFFFFF);
        surface.dirty.clear();
        // The DC is handed a pointer to the surface, so the surface has to outlive it; TearDown
        // deletes the DC while the member still exists.
        hdc = create_window_dc(&surface, {0, 0}, surface.bounds());
    }
    void TearDown() override {
        SelectObject(hdc, HBRUSH(GetStockObject(WHITE_BRUSH)));
        delete_dc(hdc);
    }
    Rect painted() const { return testing_support::painted_bounds(surface); }
    Surface surface;
    HDC hdc;
};

TEST_F(Mapping, Win16SettersReturnThePreviousValuePacked) {
    EXPECT_EQ(SetViewportOrg(hdc, 10, -20), packed(0, 0));
    EXPECT_EQ(SetViewportOrg(hdc, 1, 2), packed(10, -20));
    EXPECT_EQ(SetWindowOrg(hdc, -5, 7), packed(0, 0));
    EXPECT_EQ(GetWindowOrg(hdc), packed(-5, 7));
    EXPECT_EQ(SetMapMode(hdc, MM_ISOTROPIC), MM_TEXT);
    EXPECT_EQ(GetMapMode(hdc), MM_ISOTROPIC);
    SetWindowExt(hdc, 100, 100);
    EXPECT_EQ(SetWindowExt(hdc, 50, 50), packed(100, 100));
    EXPECT_EQ(SetViewportExt(hdc, 0, 10), 0u);  // a zero extent is refused
    EXPECT_EQ(SetMapMode(hdc, 99), 0);
    EXPECT_EQ(GetMapMode(hdc), MM_ISOTROPIC);
}

TEST_F(Mapping, TextModeIgnoresExtents) {
    SetWindowExt(hdc, 10, 10);
    SetViewportExt(hdc, 100, 100);
    EXPECT_EQ(GetWindowExt(hdc), packed(1, 1));
    EXPECT_EQ(GetViewportExt(hdc), packed(1, 1));
    SetViewportOrg(hdc, 100, 50);
    SetWindowOrg(hdc, 10, 5);
    // Device = logical - window origin + viewport origin: x is 12 - 10 + 100 = 102 and y is 8 - 5
    // + 50 = 53, with no scaling.
    SetPixel(hdc, 12, 8, RGB(0, 0, 0));
    EXPECT_EQ(painted(), Rect::from_size(102, 53, 1, 1));
}

// The axis with the smaller scale wins and the other viewport extent is cut to match. In "unequal
// window" the scales are 400/200 = 2 and 400/100 = 4, so the y extent becomes 100 * 2 = 200.
TEST_F(Mapping, IsotropicShrinksTheLargerViewportExtentAndKeepsItsSign) {
    struct Case { const char* name; int wx, wy, vx, vy; int ex, ey; };
    const Case cases[] = {
        {"wider than tall", 1000, 1000, 400, -300, 300, -300},
        {"taller than wide", 100, 100, 150, 240, 150, 150},
        {"unequal window", 200, 100, 400, 400, 400, 200},
        {"both flipped", 100, 100, -90, -120, -90, -90},
        {"already square", 100, 100, 120, -120, 120, -120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMapMode(hdc, MM_TEXT);
        SetMapMode(hdc, MM_ISOTROPIC);
        // The window extent goes first, because the viewport extent is corrected against the
        // window extent in force when it is set.
        SetWindowExt(hdc, c.wx, c.wy);
        SetViewportExt(hdc, c.vx, c.vy);
        EXPECT_EQ(GetViewportExt(hdc), packed(c.ex, c.ey));
        EXPECT_EQ(GetWindowExt(hdc), packed(c.wx, c.wy));
    }
}

// The wind dialog's set-up: -100..100 spans the smaller side, centred, y up.
TEST_F(Mapping, IsotropicCircleFillsTheSmallerSideCentred) {
    SetMapMode(hdc, MM_ISOTROPIC);
    SetWindowExt(hdc, 100, 100);
    // The scales are 150/100 and 120/100, so 1.2 is kept and the x extent drops to 120. The circle
    // is then 240 pixels across, from 150 - 120 = 30 to 270.
    SetViewportExt(hdc, 300 / 2, -240 / 2);
    SetViewportOrg(hdc, 300 / 2, 240 / 2);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(hdc, brush);
    Ellipse(hdc, -100, -100, 100, 100);
    EXPECT_EQ(painted(), (Rect{30, 0, 270, 240}));
    SelectObject(hdc, HBRUSH(GetStockObject(WHITE_BRUSH)));
    DeleteObject(brush);
    // y grows upwards: a logical point above the origin lands above the centre row.
    SetPixel(hdc, 0, 50, RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 0, 50), RGB(255, 0, 0));
    // Logical y 50 becomes 50 * -1.2 = -60 from the centre, so row 120 - 60 = 60 in column 150.
    EXPECT_EQ(surface.pixels[static_cast<size_t>((120 - 60) * 300 + 150)], 0xFF0000u);
}

TEST_F(Mapping, SaveAndRestoreBringBackTheMapping) {
    const int saved = SaveDC(hdc);
    SetMapMode(hdc, MM_ISOTROPIC);
    SetViewportOrg(hdc, 5, 5);
    SetROP2(hdc, R2_NOTXORPEN);
    SaveDC(hdc);
    SetTextAlign(hdc, TA_CENTER | TA_BOTTOM);
    // Going back to the first saved level also discards the second one, which is why the last
    // RestoreDC finds nothing.
    EXPECT_TRUE(RestoreDC(hdc, saved));
    EXPECT_EQ(GetMapMode(hdc), MM_TEXT);
    EXPECT_EQ(GetViewportOrg(hdc), packed(0, 0));
    EXPECT_EQ(GetROP2(hdc), R2_COPYPEN);
    EXPECT_EQ(GetTextAlign(hdc), TA_LEFT | TA_TOP);
    EXPECT_FALSE(RestoreDC(hdc, -1));  // nothing saved any more
}

}  // namespace
