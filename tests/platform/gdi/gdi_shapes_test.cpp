// Figures, fills and raster operations: Rectangle, Ellipse, FillRect, FrameRect, PatBlt,
// pattern brushes and the R2_ truth table.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/objects.h"
#include "platform/win16.h"
#include "tests/support/golden.h"

using namespace platform;
using namespace platform::gdi;
using testing_support::matches_golden;

namespace {

constexpr uint32_t white = 0xFFFFFF;

// Each test calls open() before drawing, and may call it again for a fresh white surface. Pens and
// brushes handed to use_pen() and use_brush() belong to the fixture from then on and live until
// close().
class ShapeCanvas : public ::testing::Test {
protected:
    void SetUp() override { testing_support::use_private_environment(); }
    void TearDown() override { close(); }
    // The old DC is closed before its surface is replaced. A non-zero origin moves the DC's (0, 0)
    // within the surface, while at() and painted() go on using surface coordinates.
    void open(int width, int height, Point origin = {}) {
        close();
        surface = Surface{};
        surface.resize(width, height, white);
        surface.dirty.clear();
        hdc = create_window_dc(&surface, origin, surface.bounds());
    }
    void close() {
        if (!hdc) return;
        // The order matters: stock objects replace the test's own and the DC goes away before the
        // list is deleted, because an object still selected would be refused and would stay alive.
        SelectObject(hdc, HPEN(GetStockObject(BLACK_PEN)));
        SelectObject(hdc, HBRUSH(GetStockObject(WHITE_BRUSH)));
        delete_dc(hdc);
        hdc = nullptr;
        for (HGDIOBJ object : made) DeleteObject(object);
        made.clear();
    }
    // An earlier pen is only deselected by the next call, not deleted, so one test can switch pens
    // freely.
    void use_pen(int style, int width, COLORREF color) {
        HPEN pen = CreatePen(style, width, color);
        made.push_back(pen);
        SelectObject(hdc, pen);
    }
    void use_brush(HBRUSH brush) {
        made.push_back(brush);
        SelectObject(hdc, brush);
    }
    // Reads the surface directly, in surface coordinates that must lie inside it. Pixels are
    // 0xRRGGBB, while a COLORREF has red in its low byte, so RGB(255, 0, 0) reads back as
    // 0xFF0000.
    uint32_t at(int x, int y) const { return surface.pixels[static_cast<size_t>(y * surface.width + x)]; }
    Rect painted() const { return testing_support::painted_bounds(surface); }
    Surface surface;
    HDC hdc;
    std::vector<HGDIOBJ> made;
};

TEST_F(ShapeCanvas, RectangleCoversLeftToRightMinusOneAndTopToBottomMinusOne) {
    // The outline runs along the last column and row inside the box. A solid pen 5 wide reaches 2
    // to each side: from 6 - 2 = 4 to 19 + 2 = 21, an exclusive 22. A pen 4 wide reaches 2 before
    // and 1 after, so it ends at an exclusive 21.
    struct Case { const char* name; int l, t, r, b; int pen_style, pen_width; Rect expected; };
    const Case cases[] = {
        {"thin pen", 3, 4, 13, 9, PS_SOLID, 1, {3, 4, 13, 9}},
        {"swapped corners", 13, 9, 3, 4, PS_SOLID, 1, {3, 4, 13, 9}},
        {"inside frame keeps a wide pen inside", 3, 4, 23, 19, PS_INSIDEFRAME, 6, {3, 4, 23, 19}},
        {"solid wide pen centres on the edge", 6, 6, 20, 18, PS_SOLID, 5, {4, 4, 22, 20}},
        {"solid even pen", 6, 6, 20, 18, PS_SOLID, 4, {4, 4, 21, 19}},
        {"null pen fills one pixel less", 3, 4, 13, 9, PS_NULL, 1, {3, 4, 12, 8}},
        {"empty", 5, 5, 5, 12, PS_SOLID, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(30, 30);
        use_pen(c.pen_style, c.pen_width, RGB(0, 0, 0));
        use_brush(CreateSolidBrush(RGB(255, 0, 0)));
        EXPECT_TRUE(Rectangle(hdc, c.l, c.t, c.r, c.b));
        EXPECT_EQ(painted(), c.expected);
        // The empty box draws nothing, so there is no dirty rectangle to look at.
        if (!c.expected.empty()) {
            EXPECT_EQ(surface.dirty.rects().at(0), c.expected);
        }
    }
}

TEST_F(ShapeCanvas, RectangleOutlinesWithThePenAndFillsTheRestWithTheBrush) {
    open(20, 20);
    use_pen(PS_INSIDEFRAME, 3, RGB(0, 0, 255));
    use_brush(CreateSolidBrush(RGB(0, 255, 0)));
    Rectangle(hdc, 2, 2, 18, 14);
    for (int y = 2; y < 14; ++y) {
        for (int x = 2; x < 18; ++x) {
            // A pen 3 wide kept inside 2..17 by 2..13 covers columns 2 to 4 and 15 to 17, and rows
            // 2 to 4 and 11 to 13.
            const bool ring = x < 5 || x >= 15 || y < 5 || y >= 11;
            EXPECT_EQ(at(x, y), ring ? 0x0000FFu : 0x00FF00u) << x << "," << y;
        }
    }
}

TEST_F(ShapeCanvas, EllipsesMatchTheGolden) {
    open(96, 64);
    use_brush(CreateSolidBrush(RGB(255, 255, 0)));
    // No pen has been chosen yet, so this uses the black one that a new DC starts with.
    Ellipse(hdc, 4, 4, 44, 30);                  // thin pen
    Ellipse(hdc, 50, 4, 57, 30);                 // narrow
    use_pen(PS_INSIDEFRAME, 5, RGB(0, 128, 0));
    Ellipse(hdc, 60, 4, 92, 36);                 // inside frame
    use_pen(PS_SOLID, 4, RGB(128, 0, 0));
    // A stock brush is selected directly, as it needs no place on the fixture's list for deletion.
    SelectObject(hdc, HBRUSH(GetStockObject(NULL_BRUSH)));
    Ellipse(hdc, 10, 38, 50, 60);                // wide solid outline only
    use_pen(PS_NULL, 1, 0);
    SelectObject(hdc, HBRUSH(GetStockObject(GRAY_BRUSH)));
    Ellipse(hdc, 60, 42, 90, 62);                // fill only
    EXPECT_TRUE(matches_golden(surface.canvas(), "gdi_ellipses"));
}

TEST_F(ShapeCanvas, EllipseStaysInItsBoxAndIsSymmetric) {
    for (int pen_width : {1, 2, 7}) {
        // The last box is only 3 pixels wide, so a pen of 7 is wider than the whole figure and
        // still must not leave the box.
        for (auto box : {Rect{3, 3, 40, 40}, Rect{5, 8, 44, 21}, Rect{2, 2, 5, 30}}) {
            open(48, 48);
            use_pen(PS_INSIDEFRAME, pen_width, RGB(0, 0, 0));
            use_brush(CreateSolidBrush(RGB(255, 0, 0)));
            Ellipse(hdc, box.left, box.top, box.right, box.bottom);
            const Rect p = painted();
            EXPECT_EQ(p, box) << "pen " << pen_width << " box " << box.left << "," << box.top;
            for (int y = box.top; y < box.bottom; ++y) {
                for (int x = box.left; x < box.right; ++x) {
                    // Mirrors within the half-open box: for 3 to 40, column 3 pairs with 3 + 40 -
                    // 1 - 3 = 39.
                    const int mx = box.left + box.right - 1 - x;
                    const int my = box.top + box.bottom - 1 - y;
                    ASSERT_EQ(at(x, y), at(mx, y)) << x << "," << y;
                    ASSERT_EQ(at(x, y), at(x, my)) << x << "," << y;
                }
            }
            // The outline is closed: no fill pixel touches the outside.
            for (int y = 0; y < 48; ++y) {
                // Starts at 1 and stops before 47 so that both neighbours read below stay on the
                // surface.
                for (int x = 1; x < 47; ++x) {
                    if (at(x, y) == 0xFF0000) {
                        EXPECT_TRUE(at(x - 1, y) != white && at(x + 1, y) != white);
                    }
                }
            }
        }
    }
}

// Coordinates far outside the surface (a large isotropic scale) must cost only the clip,
// and still draw the right part.
TEST_F(ShapeCanvas, HugeFiguresDrawOnlyTheirVisiblePart) {
    open(20, 20);
    SetMapMode(hdc, MM_ISOTROPIC);
    SetWindowExt(hdc, 1, 1);
    // One logical unit is now 2000 pixels, with logical (0, 0) at device (10, 10).
    SetViewportExt(hdc, 2000, 2000);
    SetViewportOrg(hdc, 10, 10);
    use_brush(CreateSolidBrush(RGB(255, 0, 0)));
    use_pen(PS_INSIDEFRAME, 30, RGB(0, 0, 255));
    // The radius is 30000 * 2000 = 60,000,000 pixels, whose square is far beyond 32 bits. The pen
    // is 30 * 2000 = 60,000 pixels wide but sits at the far rim, so the surface shows nothing but
    // the fill.
    Ellipse(hdc, -30000, -30000, 30000, 30000);
    EXPECT_EQ(at(0, 0), 0xFF0000u);
    EXPECT_EQ(at(19, 19), 0xFF0000u);
    use_pen(PS_NULL, 0, 0);
    use_brush(CreateSolidBrush(RGB(0, 255, 0)));
    Rectangle(hdc, -32000, -32000, 0, 0);  // device right and bottom 10, one less without a pen
    EXPECT_EQ(at(0, 0), 0x00FF00u);
    EXPECT_EQ(at(8, 8), 0x00FF00u);
    // Still the ellipse's red: the rectangle's last filled column and row are 8.
    EXPECT_EQ(at(9, 9), 0xFF0000u);
    use_pen(PS_SOLID, 0, RGB(0, 0, 0));  // width 0: one pixel at any scale
    MoveTo(hdc, -32000, 0);
    LineTo(hdc, 32000, 0);
    // Logical y 0 is device row 10, and that row alone turns black; the rows beside it, checked
    // next, keep their red.
    EXPECT_EQ(at(3, 10), 0u);
    EXPECT_EQ(at(3, 11), 0xFF0000u);
    EXPECT_EQ(at(12, 9), 0xFF0000u);
}

// Every binary raster operation against its named formula, on lines and on the outline
// and interior of a figure, with pen and destination values that mix all bit pairs.
TEST_F(ShapeCanvas, EveryRasterOperationFollowsItsTruthTable) {
    using F = uint32_t (*)(uint32_t, uint32_t);
    // The formula takes the pen first and the destination second, on whole pixel values, so all
    // bits are worked out at once.
    struct Row { int code; F formula; };
    // Two input bits have four combinations and so 16 possible result tables; the 16 rows cover
    // each of them once.
    const Row table[] = {
        {R2_BLACK, [](uint32_t, uint32_t) { return 0u; }},
        {R2_NOTMERGEPEN, [](uint32_t p, uint32_t d) { return ~(p | d); }},
        {R2_MASKNOTPEN, [](uint32_t p, uint32_t d) { return d & ~p; }},
        {R2_NOTCOPYPEN, [](uint32_t p, uint32_t) { return ~p; }},
        {R2_MASKPENNOT, [](uint32_t p, uint32_t d) { return p & ~d; }},
        {R2_NOT, [](uint32_t, uint32_t d) { return ~d; }},
        {R2_XORPEN, [](uint32_t p, uint32_t d) { return p ^ d; }},
        {R2_NOTMASKPEN, [](uint32_t p, uint32_t d) { return ~(p & d); }},
        {R2_MASKPEN, [](uint32_t p, uint32_t d) { return p & d; }},
        {R2_NOTXORPEN, [](uint32_t p, uint32_t d) { return ~(p ^ d); }},
        {R2_NOP, [](uint32_t, uint32_t d) { return d; }},
        {R2_MERGENOTPEN, [](uint32_t p, uint32_t d) { return d | ~p; }},
        {R2_COPYPEN, [](uint32_t p, uint32_t) { return p; }},
        {R2_MERGEPENNOT, [](uint32_t p, uint32_t d) { return p | ~d; }},
        {R2_MERGEPEN, [](uint32_t p, uint32_t d) { return p | d; }},
        {R2_WHITE, [](uint32_t, uint32_t) { return ~0u; }},
    };
    // The top bytes 0xC3 and 0xA5 alone contain all four pairs of pen and destination bits, so no
    // two operations agree on the whole result. R2_XORPEN, for one, gives 0x6699FF.
    const uint32_t pen = 0xC35A0F;
    const uint32_t dest = 0xA5C3F0;
    for (const Row& row : table) {
        SCOPED_TRACE(row.code);
        // The complements also set the unused top byte, which a pixel does not have: R2_NOT gives
        // 0xFF5A3C0F before the mask and 0x5A3C0F after it.
        const uint32_t expected = row.formula(pen, dest) & 0xFFFFFF;
        open(12, 12);
        std::fill(surface.pixels.begin(), surface.pixels.end(), dest);
        SetROP2(hdc, row.code);
        // The formulas work on pixel values but pens and brushes take a COLORREF, so the colour is
        // converted first.
        use_pen(PS_SOLID, 1, colorref_from_pixel(pen));
        use_brush(CreateSolidBrush(colorref_from_pixel(pen)));
        MoveTo(hdc, 1, 1);
        LineTo(hdc, 10, 1);
        Rectangle(hdc, 1, 3, 11, 11);
        // The samples are one pixel of the line, one of the outline and one of the interior; the
        // corner pixel must keep its old value.
        EXPECT_EQ(at(4, 1), expected);
        EXPECT_EQ(at(1, 3), expected);
        EXPECT_EQ(at(5, 6), expected);
        EXPECT_EQ(at(0, 0), dest);
    }
}

// The 8 x 8 pattern repeats from the DC's device origin, wherever the figure starts.
TEST_F(ShapeCanvas, PatternBrushAlignsToTheDeviceOrigin) {
    std::vector<uint32_t> tile(64);
    // Row 0 and column 0 of the tile are dark blue and the rest is a checkerboard, so a pattern
    // that starts at the wrong place is easy to see.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile[static_cast<size_t>(y * 8 + x)] = (x == 0 || y == 0) ? 0x000080 : (x + y) % 2 ? 0xC0C0C0 : 0xFFFFFF;
    HBITMAP bitmap = create_bitmap(8, 8, tile.data());
    open(64, 48, {3, 5});  // the DC's (0, 0) sits at surface (3, 5)
    HBRUSH pattern = CreatePatternBrush(bitmap);
    ASSERT_TRUE(DeleteObject(bitmap));  // the brush keeps its own copy
    RECT a{2, 1, 30, 20};
    FillRect(hdc, &a, pattern);
    // The fixture takes the brush over here and deletes it in close(), though the last FillRect
    // below still uses it.
    use_brush(pattern);
    use_pen(PS_NULL, 0, 0);
    Rectangle(hdc, 33, 4, 59, 41);
    RECT c{5, 25, 27, 41};
    FillRect(hdc, &c, pattern);
    // Stays within the first rectangle, which covers surface 5..32 by 6..24. Taking the origin (3,
    // 5) away before the & 7 gives the tile position: surface (5, 6) is column 2, row 1, index 10,
    // and not the tile's corner.
    for (int y = 6; y < 20; ++y)
        for (int x = 5; x < 32; ++x) EXPECT_EQ(at(x, y), tile[static_cast<size_t>(((y - 5) & 7) * 8 + ((x - 3) & 7))]);
    EXPECT_TRUE(matches_golden(surface.canvas(), "gdi_pattern_brush"));
}

TEST_F(ShapeCanvas, MonochromePatternDrawsInTheTextAndBackgroundColours) {
    // Rows of one byte, padded to a WORD.
    const uint8_t rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, rows);
    open(16, 16);
    HBRUSH brush = CreatePatternBrush(bitmap);
    made.push_back(bitmap);
    made.push_back(brush);
    // The colours are set after the brush was made, so the brush has to take them from the DC when
    // it fills.
    SetTextColor(hdc, RGB(255, 0, 0));
    SetBkColor(hdc, RGB(0, 0, 255));
    RECT r{0, 0, 16, 16};
    FillRect(hdc, &r, brush);
    // Bytes are read most significant bit first: 0xAA lights columns 0, 2, 4, 6 (bit set = white).
    EXPECT_EQ(at(0, 0), 0x0000FFu);
    EXPECT_EQ(at(1, 0), 0xFF0000u);
    EXPECT_EQ(at(0, 1), 0xFF0000u);
}

TEST_F(ShapeCanvas, FillFrameAndPatBltIgnoreThePenAndTheRasterOperation) {
    open(20, 20);
    // Stays in force for the whole test: if FillRect followed it, the white surface would turn
    // black instead of red.
    SetROP2(hdc, R2_NOT);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    made.push_back(red);
    RECT r{2, 2, 10, 8};
    FillRect(hdc, &r, red);
    EXPECT_EQ(painted(), (Rect{2, 2, 10, 8}));
    RECT inverted{10, 8, 2, 2};
    FillRect(hdc, &inverted, red);
    RECT f{12, 2, 18, 9};
    FrameRect(hdc, &f, red);
    // The frame is one pixel wide and lies inside the rectangle, so its corners are (12, 2) and
    // (17, 8), while (18, 9) is already outside.
    EXPECT_EQ(at(12, 2), 0xFF0000u);
    EXPECT_EQ(at(17, 8), 0xFF0000u);
    EXPECT_EQ(at(14, 5), white);
    EXPECT_EQ(at(18, 9), white);
    // PatBlt's own raster operation: DSTINVERT twice is a no-op, PATINVERT with white is DSTINVERT.
    const std::vector<uint32_t> before = surface.pixels;
    PatBlt(hdc, 0, 0, 20, 20, DSTINVERT);
    // The red 0xFF0000 is inverted to 0x00FFFF.
    EXPECT_EQ(at(3, 3), 0x00FFFFu);
    PatBlt(hdc, 0, 0, 20, 20, PATINVERT);  // white brush selected by default
    EXPECT_EQ(surface.pixels, before);
    // SRCCOPY needs a source, which PatBlt does not have, so the call is refused.
    EXPECT_FALSE(PatBlt(hdc, 0, 0, 5, 5, SRCCOPY));
}

}  // namespace
