// Scroll-bar controls on the headless host: the codes the mouse and the keys send, in
// order, auto-repeat while held and no timer otherwise, the thumb drag, and the range and
// position functions.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/user/state.h"
#include "tests/platform/user/controls_test_support.h"

namespace {

using namespace controls_test;
using testing_support::PlatformRun;

class ScrollBars : public ControlBoxTest {
protected:

    // The timers the bar runs now.
    static int TimersOf(HWND hwnd) {
        const auto& timers = platform::user::state().timers;
        return static_cast<int>(std::count_if(timers.begin(), timers.end(), [&](auto& t) { return t.hwnd == hwnd; }));
    }
};

TEST_F(ScrollBars, AHeldArrowRepeatsOnlyWhileHeldAndOverIt) {
    auto run = Open();
    const HWND bar = Item(ID_VBAR);  // 20 x 120: arrows 17 long
    Press(*run, bar, 10, 110);
    EXPECT_EQ(Take(), Events{"V31:1"}) << "the press steps at once";
    run->advance_us(240000);
    EXPECT_TRUE(Take().empty()) << "a pause before the repeats";
    run->advance_us(10000 + 4 * 50000);
    EXPECT_EQ(Take(), Events(5, "V31:1")) << "then one every 50 ms";
    MoveTo(*run, bar, 10, 60);
    run->advance_us(200000);
    EXPECT_TRUE(Take().empty()) << "off the arrow, nothing repeats";
    MoveTo(*run, bar, 10, 110);
    run->advance_us(50000);
    EXPECT_EQ(Take(), Events{"V31:1"}) << "back on it, the repeats resume";
    Release(*run, bar, 10, 110);
    EXPECT_EQ(Take(), Events{"V31:8"}) << "SB_ENDSCROLL on release";
    SetFocus(Item(IDOK));
    run->settle();
    EXPECT_EQ(TimersOf(bar), 0) << "no timer left: the bar wakes nobody";
    run->advance_seconds(2);
    EXPECT_TRUE(Take().empty());

    Press(*run, bar, 10, 5);
    ReleaseCapture();  // as when another window takes the mouse
    run->advance_us(300000);
    EXPECT_EQ(Take(), (Events{"V31:0", "V31:8"})) << "a lost capture ends the hold";
    EXPECT_EQ(TimersOf(bar), 1) << "only the focus blink";
}

TEST_F(ScrollBars, MouseCodesOnEveryPartInOrder) {
    struct Case {
        const char* situation;
        int id;
        int x, y;       // where the click lands, in the bar's client coordinates
        Events expected;
    };
    // Range 0-20, position 10 on both bars: the thumb of the vertical bar is at 51..67.
    const Case cases[] = {
        {"up arrow", ID_VBAR, 10, 5, {"V31:0", "V31:8"}},
        {"page above the thumb", ID_VBAR, 10, 30, {"V31:2", "V31:8"}},
        {"page below the thumb", ID_VBAR, 10, 90, {"V31:3", "V31:8"}},
        {"down arrow", ID_VBAR, 10, 115, {"V31:1", "V31:8"}},
        {"left arrow of the horizontal bar", ID_HBAR, 3, 10, {"H32:0", "H32:8"}},
        {"page right of its thumb", ID_HBAR, 90, 10, {"H32:3", "H32:8"}},
        {"right arrow", ID_HBAR, 110, 10, {"H32:1", "H32:8"}},
        {"upper arrow of a bar too short for a thumb, range never set", ID_SPIN, 9, 4, {"V33:0", "V33:8"}},
        {"its lower arrow", ID_SPIN, 9, 28, {"V33:1", "V33:8"}},
        {"a click on the thumb without a drag", ID_VBAR, 10, 60, {"V31:4@10", "V31:8"}},
    };
    auto run = Open();
    for (int id : {ID_VBAR, ID_HBAR}) {
        SetScrollRange(Item(id), SB_CTL, 0, 20, FALSE);
        SetScrollPos(Item(id), SB_CTL, 10, TRUE);
    }
    run->settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ClickAt(*run, Item(c.id), c.x, c.y);
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(GetScrollPos(Item(ID_VBAR), SB_CTL), 10) << "the bar never moves its thumb by itself";
    }
}

TEST_F(ScrollBars, AHeldPageAreaStopsOnceTheThumbReachesThePointer) {
    heard.follow = true;  // range 0-20, each code moves the thumb; PgDn is 5
    auto run = Open();
    const HWND bar = Item(ID_VBAR);
    Press(*run, bar, 10, 80);  // thumb 16..32 at 0; position 20 of 20 puts it at 87
    run->advance_us(250000 + 3 * 50000);
    Release(*run, bar, 10, 80);
    // 0 -> 5 -> 10 -> 15: at 15 the thumb covers 69..85, under the pointer at 80.
    EXPECT_EQ(Take(), (Events{"V31:3", "V31:3", "V31:3", "V31:8"}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 15);
}

TEST_F(ScrollBars, DraggingTheThumbTracksThenReportsTheFinalPosition) {
    heard.follow = true;
    auto run = Open();
    const HWND bar = Item(ID_HBAR);  // 120 x 20: thumb lefts 16..87 for 0..20
    Press(*run, bar, 20, 10);        // on the thumb at 0, 4 px into it
    MoveTo(*run, bar, 21, 10);       // too little to reach the next position
    MoveTo(*run, bar, 22, 10);       // thumb left 18: 2 * 20 / 71 = 0.56, nearer to 1
    MoveTo(*run, bar, 56, 10);       // thumb left 52: (52 - 16) * 20 / 71 = 10.1
    MoveTo(*run, bar, 56, 40);       // off the bar across: still dragging
    MoveTo(*run, bar, 300, 10);      // past the end: the last position
    Release(*run, bar, 300, 10);
    EXPECT_EQ(Take(), (Events{"H32:5@1", "H32:5@10", "H32:5@20", "H32:4@20", "H32:8"}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
}

TEST_F(ScrollBars, KeysOfAFocusedBarAndTheirEndScroll) {
    struct Case {
        const char* situation;
        int id;
        int vk;
        Events expected;
    };
    const Case cases[] = {
        {"Up", ID_VBAR, VK_UP, {"V31:0", "V31:8"}},
        {"Down", ID_VBAR, VK_DOWN, {"V31:1", "V31:8"}},
        {"PgUp", ID_VBAR, VK_PRIOR, {"V31:2", "V31:8"}},
        {"PgDn", ID_VBAR, VK_NEXT, {"V31:3", "V31:8"}},
        {"Home", ID_VBAR, VK_HOME, {"V31:6", "V31:8"}},
        {"End", ID_VBAR, VK_END, {"V31:7", "V31:8"}},
        {"Left on a horizontal bar", ID_HBAR, VK_LEFT, {"H32:0", "H32:8"}},
        {"Right on a horizontal bar", ID_HBAR, VK_RIGHT, {"H32:1", "H32:8"}},
        {"PgDn on a bar of arrows only", ID_SPIN, VK_NEXT, {"V33:3", "V33:8"}},
        {"a letter does nothing", ID_VBAR, 'Q', {}},
    };
    auto run = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        SetFocus(Item(c.id));
        run->settle();
        dialog_test::PressKey(*run, c.vk);
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(GetFocus(), Item(c.id)) << "arrows belong to the bar, not to the group walk";
    }
    // A release whose press went elsewhere, before the bar had the focus, ends no scrolling.
    run->host().inject(dialog_test::Key(platform::host::EventKind::key_up, VK_DOWN));
    run->settle();
    EXPECT_EQ(Take(), Events{});
}

TEST_F(ScrollBars, RangeAndPositionFunctions) {
    auto run = Open();
    const HWND bar = Item(ID_VBAR);
    int lo = -1, hi = -1;
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0) << "a new bar's range is empty";
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 7, FALSE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "pulled into the empty range";
    SetScrollRange(bar, SB_CTL, 0, 255, FALSE);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 300, FALSE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 255);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, -4, FALSE), 255) << "the previous position";
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    SetScrollPos(bar, SB_CTL, 200, FALSE);
    SetScrollRange(bar, SB_CTL, 0, 9, FALSE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 9) << "a smaller range pulls the position in";
    SetScrollRange(bar, SB_CTL, 20, 40, FALSE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20) << "and a range above it pulls it up";
    SetScrollRange(bar, SB_CTL, 0, 9, FALSE);
    GetScrollRange(bar, SB_CTL, &lo, &hi);
    EXPECT_EQ(hi, 9);

    run->settle();
    SetScrollPos(bar, SB_CTL, 3, FALSE);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(bar, &update, FALSE)) << "no redraw asked, none made";
    SetScrollPos(bar, SB_CTL, 4, TRUE);
    EXPECT_TRUE(GetUpdateRect(bar, &update, FALSE));
    EXPECT_FALSE(GetUpdateRect(Item(ID_HBAR), &update, FALSE)) << "only that bar repaints";

    const HWND button = Item(IDOK);
    EXPECT_EQ(SetScrollPos(button, SB_CTL, 5, TRUE), 0) << "not a scroll bar";
    EXPECT_EQ(GetScrollPos(bar, SB_VERT), 0) << "only scroll-bar controls exist here";
    EXPECT_EQ(GetScrollPos(HWND(uint16_t{0xBEEF}), SB_CTL), 0);
}

}  // namespace

namespace {

// A focused bar's blink rides on the clock's tick: nothing between two second boundaries
// wakes the dialog to draw, and each boundary draws it once.
TEST_F(ScrollBars, AFocusedBarBlinksOnlyAsEachSecondBegins) {
    auto run = Open();  // half-way through a second
    SetFocus(Item(ID_VBAR));
    run->settle();
    const auto window = dialog_test::HostWindowOf(*run, heard.dialog);
    auto presents = [&] { return run->host().window_info(window).presents; };
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE(second);
        const int before = presents();
        run->advance_us(second == 0 ? 490000 : 980000);
        EXPECT_EQ(presents(), before) << "nothing drawn inside the second";
        run->advance_us(20000);
        EXPECT_EQ(presents(), before + 1) << "the blink as the second begins";
    }
}

}  // namespace
