// Lines: pixel rules of thin lines, wide round-ended strokes, raster operations on them.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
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

// A window DC onto a surface of our own, with the clip somewhere inside it.
class LineCanvas : public ::testing::Test {
protected:
    void SetUp() override { testing_support::use_private_environment(); }
    void TearDown() override {
        if (hdc) delete_dc(hdc);
        for (HPEN pen : pens) DeleteObject(pen);
    }
    void open(int width, int height, Rect clip = {}, Point origin = {}) {
        surface = Surface{};
        surface.resize(width, height, white);
        surface.dirty.clear();
        hdc = create_window_dc(&surface, origin, clip.empty() ? surface.bounds() : clip);
    }
    void use_pen(int style, int width, COLORREF color) {
        pens.push_back(CreatePen(style, width, color));
        SelectObject(hdc, pens.back());
    }
    void line(int x0, int y0, int x1, int y1) {
        MoveTo(hdc, x0, y0);
        LineTo(hdc, x1, y1);
    }
    std::set<std::pair<int, int>> lit() const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x)
                if (surface.pixels[static_cast<size_t>(y * surface.width + x)] != white) out.insert({x, y});
        return out;
    }
    Surface surface;
    HDC hdc;
    std::vector<HPEN> pens;
};

// A picture with one thin line into each octant and the axes, from the centre of each cell.
TEST_F(LineCanvas, ThinLinesInEveryOctantMatchTheGolden) {
    open(64, 64);
    const int ends[][2] = {{14, 0},  {14, 5},  {5, 14},  {0, 14},   {-5, 14}, {-14, 5}, {-14, 0}, {-14, -5},
                           {-5, -14}, {0, -14}, {5, -14}, {14, -5}, {14, 14}, {-14, 14}, {-14, -14}, {14, -14}};
    for (auto [dx, dy] : ends) line(32, 32, 32 + 2 * dx, 32 + 2 * dy);
    EXPECT_TRUE(matches_golden(surface.canvas(), "gdi_lines_octants"));
}

TEST_F(LineCanvas, ThinLineLightsMajorDeltaPixelsFromTheStartAndNotTheEnd) {
    struct Case { const char* name; int x0, y0, x1, y1; };
    const Case cases[] = {
        {"right", 2, 5, 12, 5},     {"left", 12, 5, 2, 5},      {"down", 5, 2, 5, 12},
        {"up", 5, 12, 5, 2},        {"shallow", 1, 1, 18, 6},   {"steep back", 17, 18, 11, 1},
        {"diagonal", 0, 19, 19, 0}, {"one step", 3, 3, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(20, 20);
        line(c.x0, c.y0, c.x1, c.y1);
        const auto pixels = lit();
        EXPECT_EQ(static_cast<int>(pixels.size()), std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)));
        EXPECT_TRUE(pixels.count({c.x0, c.y0}));
        EXPECT_FALSE(pixels.count({c.x1, c.y1}));
        EXPECT_EQ(GetCurrentPosition(hdc), static_cast<DWORD>(MAKELONG(c.x1, c.y1)));
        delete_dc(hdc);
        hdc = nullptr;
    }
}

TEST_F(LineCanvas, ZeroLengthAndNullPenDrawNothingButMoveTheCurrentPosition) {
    open(16, 16);
    line(5, 5, 5, 5);
    use_pen(PS_SOLID, 6, RGB(0, 0, 0));
    line(8, 8, 8, 8);
    use_pen(PS_NULL, 1, RGB(0, 0, 0));
    line(1, 1, 14, 9);
    EXPECT_TRUE(lit().empty());
    EXPECT_TRUE(surface.dirty.empty());
    EXPECT_EQ(GetCurrentPosition(hdc), static_cast<DWORD>(MAKELONG(14, 9)));
}

TEST_F(LineCanvas, MoveToReturnsThePreviousPositionPacked) {
    open(8, 8);
    EXPECT_EQ(MoveTo(hdc, -3, 7), 0u);
    EXPECT_EQ(MoveTo(hdc, 1, 2), static_cast<DWORD>(MAKELONG(static_cast<WORD>(-3), 7)));
    POINT previous;
    EXPECT_TRUE(MoveToEx(hdc, 4, 4, &previous));
    EXPECT_EQ(previous.x, 1);
    EXPECT_EQ(previous.y, 2);
}

// Clipping must not change which pixels a line lights, only drop those outside the clip.
TEST_F(LineCanvas, ClippedLinesLightExactlyTheUnclippedPixelsInsideTheClip) {
    const Rect clip{7, 5, 23, 19};
    const int lines[][4] = {{0, 0, 29, 23}, {29, 2, 1, 21}, {3, 27, 26, 0}, {-40, 12, 70, 15},
                            {15, -30, 18, 60}, {25, 25, 2, 1}, {0, 12, 29, 12}, {12, 0, 12, 29},
                            // Along the clip's first and last row and column, each both ways, and
                            // just outside them.
                            {0, 5, 29, 5}, {29, 5, 0, 5}, {0, 18, 29, 18}, {29, 18, 0, 18},
                            {7, 0, 7, 29}, {7, 29, 7, 0}, {22, 0, 22, 29}, {22, 29, 22, 0},
                            {0, 4, 29, 4}, {29, 19, 0, 19}, {6, 29, 6, 0}, {23, 0, 23, 29},
                            // Slanted lines that reach the edges only for a step or two.
                            {0, 4, 29, 6}, {29, 6, 0, 4}, {0, 17, 29, 19}, {29, 19, 0, 17},
                            {6, 0, 8, 29}, {8, 29, 6, 0}, {21, 0, 23, 29}, {23, 29, 21, 0}};
    for (const auto& l : lines) {
        open(30, 30);
        line(l[0], l[1], l[2], l[3]);
        std::set<std::pair<int, int>> expected;
        for (auto p : lit())
            if (clip.contains({p.first, p.second})) expected.insert(p);
        delete_dc(hdc);
        open(30, 30, clip);
        line(l[0], l[1], l[2], l[3]);
        EXPECT_EQ(lit(), expected) << "line " << l[0] << "," << l[1] << " to " << l[2] << "," << l[3];
        for (const Rect& r : surface.dirty.rects()) EXPECT_EQ(r.intersect(clip), r);
        delete_dc(hdc);
        hdc = nullptr;
    }
}

// A long slanted line's damage is a few strips that hold every pixel it lit and a small part
// of its box; a short or straight one is its box. Clipped lines and wide strokes too.
TEST_F(LineCanvas, LineDamageIsAFewStripsCoveringEveryLitPixel) {
    struct Case {
        const char* situation;
        int x0, y0, x1, y1;
        Rect clip;
        int width;
        size_t strips;
        double most_of_box;  // the strips' area at most this share of the line's box
    };
    const Case cases[] = {
        {"a diagonal second hand", 300, 300, 20, 10, {}, 1, 17, 0.1},
        {"steep, up and left", 310, 5, 290, 290, {}, 1, 1, 1.0},
        {"shallow, down and right", 3, 40, 305, 200, {}, 1, 10, 0.15},
        {"clipped at both ends", -100, -80, 500, 380, {40, 30, 260, 250}, 1, 10, 0.15},
        {"short", 10, 10, 30, 25, {}, 1, 1, 1.0},
        {"horizontal", 0, 150, 320, 150, {}, 1, 1, 1.0},
        {"an old hand painted over", 300, 300, 20, 10, {}, 2, 4, 0.3},
        {"a wide shallow stroke, clipped", -100, 300, 420, 60, {0, 0, 320, 250}, 7, 4, 0.35},
        {"a wide short stroke", 10, 10, 30, 25, {}, 5, 1, 1.0},
    };
    for (const Case& c : cases) {
        open(320, 320, c.clip);
        if (c.width > 1) use_pen(PS_SOLID, c.width, RGB(0, 0, 0));
        line(c.x0, c.y0, c.x1, c.y1);
        const std::vector<Rect>& rects = surface.dirty.rects();
        EXPECT_EQ(rects.size(), c.strips) << c.situation;
        Rect box;
        int64_t area = 0;
        for (const Rect& r : rects) {
            box = box.unite(r);
            area += static_cast<int64_t>(r.width()) * r.height();
        }
        EXPECT_LE(area, c.most_of_box * box.width() * box.height()) << c.situation;
        for (auto [x, y] : lit()) {
            const bool held = std::any_of(rects.begin(), rects.end(), [&](const Rect& r) { return r.contains({x, y}); });
            ASSERT_TRUE(held) << c.situation << ": " << x << ", " << y << " lit but not damaged";
        }
        delete_dc(hdc);
        hdc = nullptr;
    }
}

// The screen already shows a colour copied over itself: a face's marks drawn again each
// minute must not send the whole ring to the server.
TEST_F(LineCanvas, AColourCopiedOverItselfIsNoDamage) {
    open(64, 64);
    const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const HBRUSH previous = SelectObject(hdc, black);
    for (int pass = 0; pass < 2; ++pass) {
        surface.dirty.clear();
        use_pen(PS_SOLID, 3, RGB(0, 0, 0));
        Rectangle(hdc, 4, 4, 20, 20);
        line(30, 5, 60, 50);
        use_pen(PS_SOLID, 1, RGB(0, 0, 0));  // thin: a shallow line, a steep one and a column
        line(2, 40, 25, 47);
        line(5, 60, 12, 35);
        line(28, 40, 28, 62);
        EXPECT_EQ(surface.dirty.empty(), pass == 1) << "pass " << pass;
    }
    use_pen(PS_SOLID, 1, RGB(200, 0, 0));
    line(5, 60, 12, 35);
    EXPECT_FALSE(surface.dirty.empty()) << "a thin line of another colour is a change";
    surface.dirty.clear();
    use_pen(PS_SOLID, 3, RGB(0, 0, 0));
    Rectangle(hdc, 4, 12, 20, 30);  // its top half over the first; the pen straddles the edges
    ASSERT_EQ(surface.dirty.rects().size(), 1u);
    EXPECT_EQ(surface.dirty.rects().front(), (Rect{3, 21, 21, 31})) << "only the rows that changed";
    DeleteObject(SelectObject(hdc, previous));
}

TEST_F(LineCanvas, WideRoundEndedStrokesMatchTheGolden) {
    open(96, 64);
    use_pen(PS_SOLID, 2, RGB(0, 0, 160));
    line(6, 6, 40, 6);
    line(6, 12, 40, 22);
    use_pen(PS_SOLID, 5, RGB(160, 0, 0));
    line(8, 36, 40, 56);
    line(50, 6, 50, 30);
    use_pen(PS_INSIDEFRAME, 9, RGB(0, 120, 0));  // lines draw inside-frame pens as solid ones
    line(64, 12, 86, 50);
    use_pen(PS_SOLID, 4, RGB(0, 0, 0));
    line(60, 58, 90, 58);
    EXPECT_TRUE(matches_golden(surface.canvas(), "gdi_lines_wide"));
}

TEST_F(LineCanvas, WideStrokesCoverTheirWidthAcrossAndADiscAtEachEnd) {
    for (int width : {2, 3, 4, 7, 10}) {
        SCOPED_TRACE(width);
        open(60, 40);
        use_pen(PS_SOLID, width, RGB(0, 0, 0));
        line(15, 20, 45, 20);
        int rows = 0;
        for (int y = 0; y < 40; ++y) rows += lit().count({30, y});
        EXPECT_EQ(rows, width);
        // The ends reach half a width beyond the end points, no further.
        int min_x = 60, max_x = -1;
        for (auto p : lit()) {
            min_x = std::min(min_x, p.first);
            max_x = std::max(max_x, p.first);
        }
        EXPECT_NEAR(15 - min_x, width / 2.0, 1.0);
        EXPECT_NEAR(max_x - 45, width / 2.0, 1.0);
        delete_dc(hdc);
        hdc = nullptr;
    }
}

// The face erases a hand by drawing it again with a wide pen of the background colour: a
// wide stroke must cover every pixel of the thin line between the same end points, in every
// direction, from either end, at odd and even widths.
TEST_F(LineCanvas, AWideStrokeCoversTheThinLineBetweenTheSameEnds) {
    for (int width : {2, 3, 4, 7}) {
        for (int style : {PS_SOLID, PS_INSIDEFRAME}) {
            int missed = 0;
            for (int dx = -13; dx <= 13; ++dx) {
                for (int dy = -13; dy <= 13; ++dy) {
                    if (dx == 0 && dy == 0) continue;
                    open(40, 40);
                    line(20, 20, 20 + dx, 20 + dy);
                    const auto thin = lit();
                    use_pen(style, width, RGB(0, 0, 255));
                    line(20, 20, 20 + dx, 20 + dy);
                    for (auto [x, y] : thin) {
                        const bool covered = surface.pixels[static_cast<size_t>(y * 40 + x)] == 0x0000FFu;
                        if (!covered && missed++ < 5) {
                            ADD_FAILURE() << "width " << width << " style " << style << ": line to (" << dx << ", " << dy
                                          << ") leaves " << x << "," << y;
                        }
                    }
                    delete_dc(hdc);
                    hdc = nullptr;
                }
            }
            EXPECT_EQ(missed, 0) << "width " << width << " style " << style;
        }
    }
}

// The property the second hand and the wind key rely on: a stroke drawn twice with
// R2_NOTXORPEN leaves every pixel as it was, because each pixel is inverted once per stroke.
TEST_F(LineCanvas, NotXorStrokeDrawnTwiceRestoresEveryPixel) {
    for (int width : {1, 2, 5, 12, 28}) {
        for (double angle = 0.1; angle < 6.3; angle += 0.7) {
            open(120, 100, Rect{4, 4, 110, 92});
            // A busy picture underneath, so that any missed or doubled pixel shows.
            for (int i = 0; i < 120 * 100; ++i) surface.pixels[static_cast<size_t>(i)] = (i * 2654435761u) & 0xFFFFFF;
            const std::vector<uint32_t> before = surface.pixels;
            use_pen(PS_SOLID, width, RGB(0, 0, 0));
            SetROP2(hdc, R2_NOTXORPEN);
            const int x1 = 60 + static_cast<int>(std::lround(70 * std::cos(angle)));
            const int y1 = 50 + static_cast<int>(std::lround(70 * std::sin(angle)));
            line(60, 50, x1, y1);
            // Each covered pixel is inverted exactly once: never 0 times, never twice.
            size_t changed = 0;
            for (size_t i = 0; i < before.size(); ++i) {
                if (surface.pixels[i] != before[i]) {
                    ++changed;
                    EXPECT_EQ(surface.pixels[i], ~before[i] & 0xFFFFFF);
                }
            }
            EXPECT_GT(changed, 0u);
            line(60, 50, x1, y1);
            EXPECT_EQ(surface.pixels, before) << "width " << width << " angle " << angle;
            delete_dc(hdc);
            hdc = nullptr;
        }
    }
}

// An outlined hand: a closed wide polyline. Its round joins overlap, yet with R2_NOTXORPEN
// each of its pixels is inverted once, exactly the pixels R2_COPYPEN paints.
TEST_F(LineCanvas, NotXorPolylineInvertsEachPixelOfTheWholeStrokeOnce) {
    const int path[][2] = {{50, 8}, {62, 50}, {50, 58}, {38, 50}, {50, 8}};
    auto draw = [&] {
        MoveTo(hdc, path[0][0], path[0][1]);
        for (int i = 1; i < 5; ++i) LineTo(hdc, path[i][0], path[i][1]);
    };
    open(100, 70);
    use_pen(PS_SOLID, 9, RGB(0, 0, 0));
    draw();
    const auto covered = lit();
    delete_dc(hdc);

    open(100, 70);
    use_pen(PS_SOLID, 9, RGB(0, 0, 0));
    SetROP2(hdc, R2_NOTXORPEN);
    draw();
    EXPECT_EQ(lit(), covered);
    draw();
    EXPECT_TRUE(lit().empty());
}

TEST_F(LineCanvas, WidePenScalesWithTheIsotropicMapping) {
    open(100, 100);
    SetMapMode(hdc, MM_ISOTROPIC);
    SetWindowExt(hdc, 100, 100);
    SetViewportExt(hdc, 300, 300);  // three pixels a unit
    SetViewportOrg(hdc, 0, 50);
    use_pen(PS_SOLID, 2, RGB(0, 0, 0));
    line(5, 0, 25, 0);
    int rows = 0;
    for (int y = 0; y < 100; ++y) rows += lit().count({45, y});
    EXPECT_EQ(rows, 6);
    use_pen(PS_SOLID, 0, RGB(0, 0, 0));  // width 0 stays one pixel
    line(5, -10, 25, -10);
    rows = 0;
    for (int y = 0; y < 45; ++y) rows += lit().count({45, y});
    EXPECT_EQ(rows, 1);
}

}  // namespace
