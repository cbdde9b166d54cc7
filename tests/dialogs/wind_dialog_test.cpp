// The wind dialog driven as a user would: opened from the popup menu, wound with the button
// and Enter, closed with OK, Esc and the close box; the reserve, the key and the gauge.
#include "tests/dialogs/clock_dialogs.h"

#include "platform/gdi/objects.h"
#include "res/ids.h"

namespace {

using clock_dialogs::ClockDialogs;

using namespace wind_ids;

// Winds the clock through its dialog and checks the reserve, the key's angle, the gauge's pixels
// and the settings written on closing. A click adds to the reserve at once, while the key turns
// over simulated time, so a test must advance the clock before it looks at the final angle. Key
// and gauge are judged from their pixels, the gauge by the height of its dark red column. Tests
// set clockState before open(), and read the reserve again just before closing, since ticks spend
// some of it meanwhile.
constexpr int WIND = WIND_BUTTON, KEY = KEY_CONTROL, GAUGE = GAUGE_CONTROL;
constexpr int64_t TURN_US = 15 * 16667;  // fifteen frames, one display refresh apart
constexpr COLORREF DARK_RED = RGB(64, 0, 0);

class WindDialog : public ClockDialogs {
protected:
    void open() {
        open_from_menu('W');
        ASSERT_TRUE(dialog());
        char caption[64];
        GetWindowText(dialog(), caption, sizeof caption);
        ASSERT_STREQ(caption, "Horovane - Wind");
    }
    // A click on "&Wind"; the turn, if any, is let run to its end.
    void press_wind() {
        // The extra millisecond puts the end of the turn, 15 * 16667 = 250005 microseconds, safely
        // behind.
        click(WIND);
        run().advance_us(TURN_US + 1000);
    }
    // Rows of the gauge's column: from the topmost dark red row down to the bottom edge.
    int column_height() {
        // Looks down the middle column of the row-by-row pixels. In the 80-pixel gauge a full
        // column starts at row 1, giving 80 + 1 - 1 = 80, and a half one at row 41, giving 40.
        // With no dark red at all the result is 0.
        const HWND gauge = item(GAUGE);
        RECT r;
        GetClientRect(gauge, &r);
        const std::vector<COLORREF> pixels = control_pixels(gauge);
        for (int y = 0; y < r.bottom; ++y) {
            if (pixels[static_cast<size_t>(y * r.right + r.right / 2)] == DARK_RED) return r.bottom + 1 - y;
        }
        return 0;
    }
};

TEST_F(WindDialog, EachPressAddsAHundredthOfTheCapacityAndOnlyAnUncappedOneTurnsTheKey) {
    struct Case {
        const char* situation;
        int32_t capacity, before, after;
        int16_t angle_after;  // from 30
        bool redrawn;
    };
    // A press adds capacity / 100, so 1200 for a capacity of 120000. From 119500 that would make
    // 120700, which is cut to 120000 and draws nothing; from 118800 it lands exactly on 120000,
    // which draws but leaves the key at 30. A full turn of the key adds 105, from 30 to 135.
    const Case cases[] = {
        {"a day's spring", NEJI_CAPACITY_NORMAL, 0, 1200, 135, true},
        {"a week's spring", NEJI_CAPACITY_WEEK, 0, 8400, 135, true},
        {"a year's spring", NEJI_CAPACITY_YEAR, 0, 360000, 135, true},
        {"capped: nothing is drawn", NEJI_CAPACITY_NORMAL, 119500, 120000, 30, false},
        {"exactly full: drawn, but the key stands", NEJI_CAPACITY_NORMAL, 118800, 120000, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        clockState.windAngle = 30;
        clockState.nejiCapacity = c.capacity;
        clockState.neji = c.before;
        open();
        // Key and gauge are captured before the click, as the reference for the rows where they
        // must not change.
        const std::vector<COLORREF> key = control_pixels(item(KEY));
        const int column = column_height();
        click(WIND);
        // Checked before any time is advanced, so no tick has spent part of the reserve yet.
        EXPECT_EQ(clockState.neji, c.after) << "added before the key turns";
        run().advance_us(TURN_US + 1000);
        EXPECT_EQ(clockState.windAngle, c.angle_after);
        if (c.redrawn && c.angle_after == 30) {
            EXPECT_EQ(control_pixels(item(KEY)), key) << "the key is drawn again where it stood";
            EXPECT_EQ(column_height(), 80) << "the gauge is full";
        } else if (!c.redrawn) {
            EXPECT_EQ(control_pixels(item(KEY)), key);
            EXPECT_EQ(column_height(), column) << "the gauge keeps its old height";
        }
        const int32_t shown = clockState.neji;  // less what the ticks since have spent
        tap(VK_ESCAPE);
        ASSERT_FALSE(dialog());
        EXPECT_NE(settings_text().find("Neji=" + std::to_string(shown) + "\n"), std::string::npos)
            << "a wound dialog writes the reserve when it closes";
    }
}

TEST_F(WindDialog, EveryFrameOfTheTurnReachesTheScreenARefreshApart) {
    // Far below the capacity, so that neither of the two presses is capped and both turn the key.
    clockState.neji = 6000;
    open();
    const auto host_window = dialog_test::HostWindowOf(run(), dialog());
    const int presents = run().host().window_info(host_window).presents;
    click(WIND);
    run().advance_us(TURN_US / 2);
    EXPECT_GT(clockState.windAngle, 30);
    // Only a range, since the exact frame reached at half time is not what matters; a key that
    // jumped straight to its end would fail.
    EXPECT_LT(clockState.windAngle, 135) << "half-way through the turn after half its time";
    run().advance_us(TURN_US / 2 + 1000);
    EXPECT_EQ(clockState.windAngle, 135);
    // A lower bound: one present for each of the fifteen frames, with room for other drawing in
    // the same window.
    EXPECT_GE(run().host().window_info(host_window).presents - presents, 15);
    // Read again after the turn, because ticks may have spent some of the reserve since the first
    // press.
    const int32_t reserve = clockState.neji;
    tap(VK_RETURN);  // Enter is "&Wind", the default button
    EXPECT_EQ(clockState.neji, reserve + 1200);
    run().advance_us(TURN_US + 1000);
    EXPECT_EQ(clockState.windAngle, 240);
    tap(VK_ESCAPE);
}

TEST_F(WindDialog, TwentyFourTurnsBringTheKeyBackToItsFirstPicture) {
    // 24 presses add 24 hundredths of the capacity, so none is capped. They turn the key by 24 *
    // 105 = 2520 degrees, seven whole circles, which brings it back to 30.
    clockState.neji = 0;
    open();
    const std::vector<COLORREF> first = control_pixels(item(KEY));
    // Counted with the dialog already open, so that its own objects belong to the base count.
    const size_t objects = platform::gdi::live_object_count();
    for (int press = 1; press <= 24; ++press) {
        press_wind();
        // Shows that the key really moves; if it stood still, the comparisons after the loop would
        // hold as well.
        if (press == 1) {
            EXPECT_EQ(clockState.windAngle, 135);
        }
    }
    EXPECT_EQ(clockState.windAngle, 30);
    EXPECT_EQ(control_pixels(item(KEY)), first) << "each inverted blade was taken away again";
    EXPECT_EQ(platform::gdi::live_object_count(), objects) << "every pen and brush was deleted";
    tap(VK_ESCAPE);
}

TEST_F(WindDialog, OnlyAWoundDialogWritesTheSettingsHoweverItCloses) {
    struct Case {
        const char* how;
        bool wound;
    };
    const Case cases[] = {
        {"OK", false}, {"Esc", false}, {"close box", false}, {"OK", true}, {"Esc", true}, {"close box", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << (c.wound ? ", wound" : ", not wound"));
        // Without this, the settings written by an earlier row would still be there and an unwound
        // dialog would seem to have written them.
        std::filesystem::remove(environment_.settings_directory() + "/RURUDORO.INI");
        clockState.neji = 50000;
        open();
        if (c.wound) press_wind();
        const int32_t shown = clockState.neji;
        close_by(c.how);
        EXPECT_FALSE(dialog());
        const std::string text = settings_text();
        if (c.wound) {
            EXPECT_NE(text.find("Neji=" + std::to_string(shown) + "\n"), std::string::npos) << text;
        } else {
            EXPECT_EQ(text, "") << "nothing written";
        }
    }
}

TEST_F(WindDialog, TheGaugeShowsTheReserveShareOfItsHeight) {
    struct Case {
        const char* situation;
        int32_t capacity, neji;
        int rows;  // of the 80-pixel gauge, outline included
    };
    // Rows are 80 * reserve / capacity, rounded down, so one unit short of full shows 79. For the
    // year, 80 * 36000000 is 2880000000, more than a signed 32-bit number holds.
    const Case cases[] = {
        {"empty: the outline only", NEJI_CAPACITY_NORMAL, 0, 0},
        {"half", NEJI_CAPACITY_NORMAL, 60000, 40},
        {"a nearly full year: the product passes 32 bits", NEJI_CAPACITY_YEAR, NEJI_CAPACITY_YEAR - 1, 79},
        {"a full year", NEJI_CAPACITY_YEAR, NEJI_CAPACITY_YEAR, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        clockState.nejiCapacity = c.capacity;
        clockState.neji = c.neji;
        open();
        RECT r;
        GetClientRect(item(GAUGE), &r);
        ASSERT_EQ(r.bottom, 80);
        EXPECT_EQ(column_height(), c.rows);
        tap(VK_ESCAPE);
    }
}

TEST_F(WindDialog, StandsBesideTheClockOnTheTiledBackground) {
    // The clock is moved and settled before the dialog opens, because the dialog takes its place
    // from the clock's window: its left edge is expected at 30 + 240 = 270.
    MoveWindow(clock(), 30, 80, 300, 240, TRUE);
    run().settle();
    open();
    RECT r;
    GetWindowRect(dialog(), &r);
    EXPECT_EQ(r.left, 30 + 300 * 4 / 5);
    EXPECT_TRUE(matches_golden("wind_dialog"));
    tap(VK_ESCAPE);
}

}  // namespace
