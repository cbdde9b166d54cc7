// What every dialog shares: the placement beside the clock and the background rule.
#include "tests/dialogs/clock_dialogs.h"

#include "dialogs/conventions.h"

namespace {

using clock_dialogs::ClockDialogs;

TEST(DialogPlacement, BesideTheClockAndInsideTheScreen) {
    struct Case {
        const char* situation;
        // 0 is a clock shown normally, 1 a maximised one and 2 a minimised one, where the dialog
        // moves from its own corner, 50 right and 100 up.
        int16_t show_state, x_posi, x_size;
        RECT dialog;  // as created from the template
        int screen_width, screen_height;
        POINT expected;
    };
    // Beside the clock, the left edge is x_posi plus four fifths of x_size: 30 + 240 = 270. From
    // 400 that gives 640, which leaves the screen, so the dialog goes to the other side: 400 - 254
    // + 60 = 206. A clock 321 wide uses three fifths instead: 30 + 192 = 222. Pulling in keeps 5
    // pixels free, as in 640 - 254 - 5 = 381, and the far edge wins over the near one, hence 640 -
    // 700 - 5 = -65.
    const Case cases[] = {
        {"right of the clock, the template's top kept", 0, 30, 300, {40, 110, 294, 210}, 640, 480, {270, 110}},
        {"left of the clock, over its left fifth", 0, 400, 300, {40, 110, 294, 210}, 640, 480, {206, 110}},
        {"just touching the right edge counts as leaving", 0, 146, 300, {40, 110, 294, 210}, 640, 480, {5, 110}},
        {"a clock wider than half the screen, pulled back in", 0, 200, 400, {40, 110, 294, 210}, 640, 480,
         {381, 110}},
        {"a clock exactly half the screen wide is not wider", 0, 30, 320, {40, 110, 294, 210}, 640, 480, {286, 110}},
        {"a pixel more is", 0, 30, 321, {40, 110, 294, 210}, 640, 480, {222, 110}},
        {"maximised: three fifths across, half down, pulled in", 1, 30, 300, {40, 110, 294, 210}, 640, 480,
         {381, 240}},
        {"minimised: from the dialog's own place", 2, 30, 300, {40, 210, 294, 310}, 640, 480, {90, 110}},
        {"never above the top margin", 2, 30, 300, {40, 60, 294, 160}, 640, 480, {90, 5}},
        {"never left of the left margin", 0, 20, 190, {40, 110, 294, 210}, 400, 480, {5, 110}},
        {"never below the bottom margin", 0, 30, 300, {40, 400, 294, 500}, 640, 480, {270, 375}},
        {"larger than the screen: the far edges stay in", 0, 30, 300, {0, 0, 700, 500}, 640, 480, {-65, -25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        const POINT p = DialogPlacement(c.show_state, c.x_posi, c.x_size, c.dialog, c.screen_width, c.screen_height);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

using DialogConventions = ClockDialogs;

TEST_F(DialogConventions, TheTileIsBehindTheDialogAndItsLabelsAndSystemColoursElsewhere) {
    // With a null brush the tiled and the untiled answers would both be 0, and the checks below
    // could not tell them apart.
    ASSERT_TRUE(clockState.dialogBrush);
    HDC hdc = GetDC(clock());
    const WORD types[] = {CTLCOLOR_MSGBOX, CTLCOLOR_EDIT,      CTLCOLOR_LISTBOX, CTLCOLOR_BTN,
                          CTLCOLOR_DLG,    CTLCOLOR_SCROLLBAR, CTLCOLOR_STATIC};
    for (WORD type : types) {
        SCOPED_TRACE(type);
        const bool tiled = type == CTLCOLOR_BTN || type == CTLCOLOR_DLG || type == CTLCOLOR_STATIC;
        // SetBkMode returns the previous mode, so each later call reads what the answer left and
        // also resets it to OPAQUE for the next check.
        SetBkMode(hdc, OPAQUE);
        const LPARAM lParam = MAKELPARAM(0, type);
        EXPECT_EQ(AnswerDialogColor(hdc.value, lParam), tiled ? clockState.dialogBrush.value : 0);
        EXPECT_EQ(SetBkMode(hdc, OPAQUE), tiled ? TRANSPARENT : OPAQUE) << "transparent text over the tile";
        EXPECT_EQ(AnswerDialogBrush(lParam), tiled ? clockState.dialogBrush.value : 0);
        EXPECT_EQ(SetBkMode(hdc, OPAQUE), OPAQUE) << "the brush alone leaves the mode";
    }
    ReleaseDC(clock(), hdc);
}

TEST_F(DialogConventions, ADialogOfAMaximisedClockStandsAtThreeFifthsAcross) {
    ShowWindow(clock(), SW_SHOWMAXIMIZED);
    run().settle();
    open_from_menu('A');
    ASSERT_TRUE(dialog());
    RECT r;
    GetWindowRect(dialog(), &r);
    const int screen_width = GetSystemMetrics(SM_CXSCREEN), screen_height = GetSystemMetrics(SM_CYSCREEN);
    // Exactly three fifths holds only while the dialog fits beyond that point: at 640 wide, a
    // dialog of 254 would be pulled in from 384 to 381.
    EXPECT_EQ(r.left, screen_width * 3 / 5);
    EXPECT_EQ(r.top, screen_height / 2);
    tap(VK_ESCAPE);
}

}  // namespace
