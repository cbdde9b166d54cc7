// The controls' look, pixel for pixel: the test template in its states (checked, focused,
// pushed, disabled) with the window colours and with a tile brush from WM_CTLCOLOR.
#include <gtest/gtest.h>

#include "platform/gdi/surface.h"
#include "tests/platform/user/controls_test_support.h"
#include "tests/support/golden.h"

namespace {

using namespace controls_test;
using testing_support::matches_golden;
using testing_support::PlatformRun;

// The dialogs' olive tile with its specks, top row first.
HBRUSH CreateTileBrush() {
    // The colours are written as 0xRRGGBB, and the rows below hold indexes into this table, so an
    // index must stay below 16.
    static constexpr uint32_t palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                             0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                             0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    static constexpr uint8_t rows[8][8] = {
        {3, 3, 6, 3, 2, 3, 6, 3}, {5, 3, 3, 3, 3, 3, 3, 12}, {3, 3, 3, 3, 3, 8, 3, 3}, {3, 3, 2, 3, 3, 3, 3, 3},
        {12, 3, 3, 3, 3, 2, 3, 3}, {3, 8, 3, 6, 3, 3, 3, 3}, {3, 3, 3, 3, 5, 3, 8, 3}, {3, 12, 3, 3, 3, 3, 3, 3},
    };
    // Four bytes for each pixel and 32 for each row. The loop writes three of the four, and the
    // zero initialiser settles the last.
    uint8_t bits[8 * 8 * 4] = {};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint32_t rgb = palette[rows[y][x]];
            // Blue goes first in memory. The pixel at x 2, y 0 starts at byte 8 and has index 6,
            // 0x008080, so its bytes are 80 80 00.
            uint8_t* p = bits + (y * 8 + x) * 4;
            p[0] = rgb & 0xFF;
            p[1] = (rgb >> 8) & 0xFF;
            p[2] = (rgb >> 16) & 0xFF;
        }
    }
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, bits);
    HBRUSH brush = CreatePatternBrush(bitmap);
    // The brush is used long after this bitmap is gone, so it must not depend on it. The caller
    // owns the brush and has to delete it.
    DeleteObject(bitmap);
    return brush;
}

class ControlsLook : public ControlBoxTest {
protected:

    // Opens the test template with checks and thumbs set, then lets the situation arrange the rest.
    void Shoot(const char* golden, bool tile, const std::function<void(PlatformRun&)>& arrange) {
        // The brush is made and deleted inside the program function, around DialogBox. That call
        // returns only when the dialog has ended, so the brush outlives every painting that uses
        // it.
        auto run = std::make_unique<PlatformRun>([tile] {
            RegisterControlBox();
            HWND owner = dialog_test::CreateOwner();
            if (tile) heard.tile = CreateTileBrush();
            DialogBox(platform::program_instance(), "ControlBox", owner, HearingDlgProc);
            if (heard.tile) DeleteObject(heard.tile);
            return 0;
        });
        // The window is created inside the run, so the handle can be read only after the run has
        // been constructed.
        const HWND d = heard.dialog;
        CheckDlgButton(d, ID_BOLD, 1);
        CheckDlgButton(d, ID_CENTRE, 1);
        // The range is set before the position, since a position is held to the range in force: 5
        // and 15 then put the thumbs at one and three quarters of 0 to 20.
        SetScrollRange(GetDlgItem(d, ID_VBAR), SB_CTL, 0, 20, FALSE);
        SetScrollPos(GetDlgItem(d, ID_VBAR), SB_CTL, 5, FALSE);
        SetScrollRange(GetDlgItem(d, ID_HBAR), SB_CTL, 0, 20, FALSE);
        SetScrollPos(GetDlgItem(d, ID_HBAR), SB_CTL, 15, TRUE);
        InvalidateRect(d, nullptr, TRUE);
        // The dialog is painted in full before the situation is arranged, and the second settle
        // lets the changes paint themselves over it, as they would in use.
        run->settle();
        arrange(*run);
        run->settle();
        int width = 0, height = 0;
        // Fills in width and height, so the canvas can be built only afterwards. The canvas points
        // into this vector, which has to live until the comparison is done.
        std::vector<uint32_t> pixels = run->host().read_pixels(dialog_test::HostWindowOf(*run, d), &width, &height);
        const platform::gdi::Canvas canvas{pixels.data(), width, height, width};
        EXPECT_TRUE(matches_golden(canvas, golden));
    }
};

TEST_F(ControlsLook, WindowColoursWithTheFirstRadioButtonFocused) {
    Shoot("controls_window_colours", false, [](PlatformRun&) {});
}

TEST_F(ControlsLook, TileBrushBehindTransparentTextAndARedLabel) {
    Shoot("controls_tile", true, [](PlatformRun&) {});
}

TEST_F(ControlsLook, TileBrushBehindOpaqueText) {
    // Has to be set before Shoot, which opens the dialog and has it painted.
    heard.transparent = false;
    Shoot("controls_tile_opaque", true, [](PlatformRun&) {});
}

TEST_F(ControlsLook, PushedButtonsAndAHeldArrowOfAFocusedBarOfArrowsOnly) {
    Shoot("controls_pushed", true, [this](PlatformRun& run) {
        // BM_SETSTATE shows a button as pushed without a click, so three can be down at once,
        // which one mouse could not do. The arrow is held by a real press that is not released
        // before the picture is taken.
        SendMessage(Item(ID_BOLD), BM_SETSTATE, TRUE, 0);
        SendMessage(Item(ID_RIGHT), BM_SETSTATE, TRUE, 0);
        SendMessage(Item(IDCANCEL), BM_SETSTATE, TRUE, 0);
        Press(run, Item(ID_SPIN), 9, 28);
    });
}

TEST_F(ControlsLook, AHeldPageAreaAFocusedThumbAndADisabledBar) {
    Shoot("controls_page_disabled", false, [this](PlatformRun& run) {
        EnableWindow(Item(ID_VBAR), FALSE);
        // This is the radio button that Shoot has checked, so the picture shows a button that is
        // disabled and checked at once.
        EnableWindow(Item(ID_CENTRE), FALSE);
        Press(run, Item(ID_HBAR), 20, 10);
    });
}

}  // namespace
