// The resources as the program loads them: the dialog tile and the pattern brush made from it.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "app/app.h"
#include "clock/state.h"
#include "platform/gdi/objects.h"
#include "platform/runtime.h"
#include "platform/user/dib.h"
#include "res/resources.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::IsolatedEnvironment;
using testing_support::ProgramRun;

// The tile as it shows on the screen, top row first.
constexpr int TILE[8][8] = {
    {3, 3, 6, 3, 2, 3, 6, 3}, {5, 3, 3, 3, 3, 3, 3, 12}, {3, 3, 3, 3, 3, 8, 3, 3}, {3, 3, 2, 3, 3, 3, 3, 3},
    {12, 3, 3, 3, 3, 2, 3, 3}, {3, 8, 3, 6, 3, 3, 3, 3}, {3, 3, 3, 3, 5, 3, 8, 3}, {3, 12, 3, 3, 3, 3, 3, 3},
};

// The decoder must hand its pixels back top row first and without row padding, since they are read
// at y * 8 + x. Pixel (2, 0) is at index 2, where TILE holds 6, so it must equal
// STANDARD_PALETTE[6].
TEST(Resources, TheTileDecodesToItsPicture) {
    auto tile = platform::decode_dib(WEXBMP_DIB, sizeof WEXBMP_DIB);
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->width, 8);
    ASSERT_EQ(tile->height, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(tile->pixels[y * 8 + x], STANDARD_PALETTE[TILE[y][x]]) << x << "," << y;
    }
}

TEST(Resources, TheIconsDrawTheirPicturesWithTransparentCorners) {
    IsolatedEnvironment environment;
    ProgramRun run([] { return 0; });
    for (auto [name, rows] : {std::pair{"rurudoro", RURUDORO_ICON}, std::pair{"wex", WEX_ICON}}) {
        SCOPED_TRACE(name);
        HICON icon = LoadIcon(platform::program_instance(), name);
        ASSERT_TRUE(icon);
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, ICON_SIZE, ICON_SIZE);
        HBITMAP old = SelectObject(dc, bitmap);
        RECT all{0, 0, ICON_SIZE, ICON_SIZE};
        // The white ground stands in for transparency: where the icon paints nothing, this fill
        // must still show.
        FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
        DrawIcon(dc, 0, 0, icon);
        for (int y = 0; y < ICON_SIZE; ++y) {
            for (int x = 0; x < ICON_SIZE; ++x) {
                const char c = rows[y][x];
                // A '.' expects the white fill; other letters are one hexadecimal digit of palette
                // index, so '7' gives 7 and 'C' gives 12.
                const COLORREF expected = c == '.' ? RGB(255, 255, 255)
                    : platform::gdi::colorref_from_pixel(STANDARD_PALETTE[c <= '9' ? c - '0' : c - 'A' + 10]);
                ASSERT_EQ(GetPixel(dc, x, y), expected) << x << "," << y;
            }
        }
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one goes back first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

TEST(Resources, ABitmapThatDoesNotHoldUpIsRefused) {
    struct Case {
        const char* situation;
        size_t offset;  // byte to change, or the size to cut to when value is -1
        int value;
    };
    // Numbers in the header are little-endian. Offset 5 is the second byte of the width, so 0x7F
    // turns 8 into 0x7F08, or 32520; offset 33 is the second byte of the colour count, so 1 there
    // makes it at least 256.
    const Case cases[] = {
        {"cut inside the header", 20, -1},
        {"cut inside the pixels", sizeof WEXBMP_DIB - 1, -1},
        {"compressed", 16, 2},
        {"two planes", 12, 2},
        {"a width of thousands", 5, 0x7F},
        {"bits per pixel of 3", 14, 3},
        {"a palette of 300 colours", 33, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // Each case damages a fresh copy, so a refusal can only come from its own change.
        std::vector<uint8_t> dib(WEXBMP_DIB, WEXBMP_DIB + sizeof WEXBMP_DIB);
        if (c.value < 0) {
            dib.resize(c.offset);
        } else {
            dib[c.offset] = static_cast<uint8_t>(c.value);
        }
        EXPECT_FALSE(platform::decode_dib(dib.data(), dib.size()));
    }
}

TEST(Resources, TheClockWindowTilesWithItsPatternBrushAndFreesIt) {
    IsolatedEnvironment environment;
    ProgramRun run([] { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); });
    ASSERT_TRUE(clockState.tileBitmap);
    ASSERT_TRUE(clockState.popupMenu);
    ASSERT_TRUE(clockState.appIcon);
    EXPECT_EQ(SendMessage(platform::top_level_windows().front(), WM_QUERYDRAGICON, 0, 0), clockState.appIcon.value)
        << "a dragged icon shows the clock's own";
    HDC dc = CreateCompatibleDC(nullptr);
    // At 20 by 20 the area is larger than the 8 by 8 tile, so the brush has to repeat: column 17
    // must show tile column 1.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 20, 20);
    HBITMAP old = SelectObject(dc, bitmap);
    RECT all{0, 0, 20, 20};
    FillRect(dc, &all, clockState.dialogBrush);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(GetPixel(dc, x, y), platform::gdi::colorref_from_pixel(STANDARD_PALETTE[TILE[y % 8][x % 8]]));
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // Counted after the test's own bitmap and device context are gone, so the drop measured below
    // comes from the program alone.
    const size_t live = platform::gdi::live_object_count();
    PostMessage(platform::top_level_windows().front(), WM_CLOSE, 0, 0);
    // PostMessage only queues WM_CLOSE; the window has not handled it until the run settles.
    run.settle();
    EXPECT_EQ(platform::gdi::live_object_count(), live - 2) << "the brush and the tile are gone; the class keeps its brush";
}

}  // namespace
