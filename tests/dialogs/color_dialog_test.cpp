// The colour dialog driven as a user would: modeless beside a clock that keeps ticking, the
// slot buttons, the three bars with every kind of step and the thumb dragged, the clock
// repainted live; OK writes the window settings, Cancel puts all five slots back.
#include <cstring>

#include "res/names.h"
#include "tests/dialogs/clock_dialogs.h"
#include "res/ids.h"

namespace {

using clock_dialogs::ClockDialogs;

using namespace color_ids;

constexpr int BACK = BACK_SLOT, HAND = HARD_SLOT, CHAR = CHAR_SLOT;

class ColorDialog : public ClockDialogs {
protected:
    void open() {
        open_from_menu('C');
        ASSERT_TRUE(dialog());
        char caption[64];
        GetWindowText(dialog(), caption, sizeof caption);
        ASSERT_STREQ(caption, "Horovane - Color");
        ASSERT_EQ(dialog(), clockState.colorDialog);
    }
    std::string text(int id) {
        char buffer[16];
        GetDlgItemText(dialog(), id, buffer, sizeof buffer);
        return buffer;
    }
    void bar_key(int bar, int vk) {
        SetFocus(item(bar));
        run().settle();
        tap(vk);
    }
    // A mouse event at a point of a control of the dialog.
    void mouse(platform::host::EventKind kind, int id, int x, int y) {
        RECT outer;
        GetWindowRect(dialog(), &outer);
        POINT p{x, y};
        ClientToScreen(item(id), &p);
        platform::host::Event e;
        e.window = dialog_test::HostWindowOf(run(), dialog());
        e.kind = kind;
        e.x = p.x - outer.left;
        e.y = p.y - outer.top;
        run().host().inject(e);
        run().settle();
    }
    int clock_presents() { return run().host().window_info(dialog_test::HostWindowOf(run(), clock())).presents; }
    // The face's background, a little inside the client area's top-left corner.
    uint32_t face_background() {
        int width = 0, height = 0;
        const auto pixels = run().host().read_pixels(dialog_test::HostWindowOf(run(), clock()), &width, &height);
        RECT outer, client;
        GetWindowRect(clock(), &outer);
        GetClientRect(clock(), &client);
        POINT p{4, 4};
        ClientToScreen(clock(), &p);
        return pixels[static_cast<size_t>((p.y - outer.top) * width + p.x - outer.left)] & 0xFFFFFF;
    }
    static uint32_t Pixel(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }
    // A control's pixels as the screen shows the dialog now.
    std::vector<uint32_t> on_screen(int id) {
        int width = 0, height = 0;
        const auto pixels = run().host().read_pixels(dialog_test::HostWindowOf(run(), dialog()), &width, &height);
        RECT outer, c;
        GetWindowRect(dialog(), &outer);
        GetWindowRect(item(id), &c);
        std::vector<uint32_t> out;
        for (int y = c.top - outer.top; y < c.bottom - outer.top; ++y) {
            for (int x = c.left - outer.left; x < c.right - outer.left; ++x) {
                out.push_back(pixels[static_cast<size_t>(y * width + x)] & 0xFFFFFF);
            }
        }
        return out;
    }
    // Whether the screen shows the bar as a fresh paint of it draws it: the thumb where its
    // position is.
    bool bar_shown_at_its_position(int id) {
        const std::vector<uint32_t> shown = on_screen(id);
        InvalidateRect(item(id), nullptr, TRUE);
        run().settle();
        return on_screen(id) == shown;
    }
};

TEST_F(ColorDialog, PageStepsOfSixteenLandOnTheMultiplesBothWays) {
    clockState.colorSlot = 0;
    open();
    struct Case {
        const char* situation;
        int16_t start;
        int key;
        std::vector<int> values;
    };
    std::vector<int> down_from_255, up_from_0;
    for (int v = 240; v >= 0; v -= 16) down_from_255.push_back(v);
    for (int v = 16; v <= 240; v += 16) up_from_0.push_back(v);
    up_from_0.push_back(255);
    up_from_0.push_back(255);
    down_from_255.push_back(0);
    const Case cases[] = {
        {"page up from 255: 240, 224, ... 0", 255, VK_PRIOR, down_from_255},
        {"page down from 0: 16, ... 240, 255", 0, VK_NEXT, up_from_0},
        {"page up from 10", 10, VK_PRIOR, {0}},
        {"page down from 250", 250, VK_NEXT, {255}},
        {"line up, not below 0", 1, VK_UP, {0, 0}},
        {"line down, not above 255", 254, VK_DOWN, {255, 255}},
        {"top is none of the colour", 100, VK_HOME, {0}},
        {"bottom is all of it", 100, VK_END, {255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // The start value through the bar itself: to the bottom or the top, then lines.
        bar_key(GREEN_BAR, c.start > 127 ? VK_END : VK_HOME);
        for (int v = c.start > 127 ? 255 : 0; v != c.start; v += c.start > v ? 1 : -1) {
            tap(c.start > v ? VK_DOWN : VK_UP);
        }
        ASSERT_EQ(clockState.colors[0].green, c.start);
        for (int expected : c.values) {
            tap(c.key);
            EXPECT_EQ(clockState.colors[0].green, expected);
            EXPECT_EQ(GetScrollPos(item(GREEN_BAR), SB_CTL), expected);
            EXPECT_TRUE(bar_shown_at_its_position(GREEN_BAR));
            EXPECT_EQ(text(GREEN_VALUE), std::to_string(expected));
        }
    }
    tap(VK_ESCAPE);
}

TEST_F(ColorDialog, EveryChangeRepaintsTheClockAndSwitchingSlotsDoesNot) {
    clockState.colorSlot = 0;
    open();
    EXPECT_EQ(text(RED_VALUE), "192");
    EXPECT_EQ(face_background(), Pixel(192, 192, 192));
    // The upper arrow of the red bar: a little less red, the face at once.
    int presents = clock_presents();
    RECT bar;
    GetClientRect(item(RED_BAR), &bar);
    mouse(platform::host::EventKind::button_down, RED_BAR, bar.right / 2, 3);
    mouse(platform::host::EventKind::button_up, RED_BAR, bar.right / 2, 3);
    EXPECT_EQ(clockState.colors[0].red, 191);
    EXPECT_GT(clock_presents(), presents);
    EXPECT_EQ(face_background(), Pixel(191, 192, 192));
    EXPECT_TRUE(bar_shown_at_its_position(RED_BAR));

    // Dragging the thumb from the top: every position is the colour and a repaint.
    bar_key(BLUE_BAR, VK_HOME);
    const int thumb_y = 24;  // below the upper arrow of 17 pixels, on the thumb at 0
    mouse(platform::host::EventKind::button_down, BLUE_BAR, bar.right / 2, thumb_y);
    int previous = 0;
    for (int y : {thumb_y + 10, thumb_y + 25, thumb_y + 40}) {
        presents = clock_presents();
        mouse(platform::host::EventKind::mouse_move, BLUE_BAR, bar.right / 2, y);
        const int16_t blue = clockState.colors[0].blue;
        EXPECT_GT(blue, previous) << "moved while dragging, at " << y;
        EXPECT_EQ(text(BLUE_VALUE), std::to_string(blue));
        EXPECT_GT(clock_presents(), presents);
        EXPECT_EQ(face_background(), Pixel(191, 192, blue));
        previous = blue;
    }
    mouse(platform::host::EventKind::button_up, BLUE_BAR, bar.right / 2, thumb_y + 40);

    // Another slot: the bars and numbers follow it, on the screen too; the clock is left alone.
    presents = clock_presents();
    const std::vector<uint32_t> red_before = on_screen(RED_BAR), blue_before = on_screen(BLUE_BAR);
    click(CHAR);
    EXPECT_NE(on_screen(RED_BAR), red_before) << "the red thumb moved from 191 to 128";
    EXPECT_NE(on_screen(BLUE_BAR), blue_before);
    for (int bar : {RED_BAR, GREEN_BAR, BLUE_BAR}) EXPECT_TRUE(bar_shown_at_its_position(bar)) << bar;
    EXPECT_EQ(clockState.colorSlot, 4);
    for (int id = BACK; id <= CHAR; ++id) EXPECT_EQ(IsDlgButtonChecked(dialog(), id) != 0, id == CHAR) << id;
    EXPECT_EQ(text(RED_VALUE), "128");
    EXPECT_EQ(GetScrollPos(item(RED_BAR), SB_CTL), 128);
    EXPECT_EQ(text(BLUE_VALUE), "0");
    EXPECT_EQ(clock_presents(), presents) << "no colour changed";
    tap(VK_ESCAPE);
}

TEST_F(ColorDialog, CancelAfterSeveralSlotsPutsAllFiveBackAndWritesNothing) {
    const char* const ways[] = {"Cancel", "Esc", "close box"};
    for (const std::string how : ways) {
        SCOPED_TRACE(how);
        ColorValue before[COLOR_SLOTS];
        std::memcpy(before, clockState.colors, sizeof before);
        clockState.colorSlot = 1;
        open();
        for (int id = BACK; id <= CHAR; ++id) EXPECT_EQ(IsDlgButtonChecked(dialog(), id) != 0, id == HAND) << id;
        bar_key(RED_BAR, VK_END);
        click(BACK);
        bar_key(GREEN_BAR, VK_HOME);
        click(CHAR);
        bar_key(BLUE_BAR, VK_NEXT);
        EXPECT_EQ(clockState.colors[1].red, 255);
        EXPECT_EQ(clockState.colors[0].green, 0);
        EXPECT_EQ(face_background(), Pixel(192, 0, 192)) << "live";
        close_by(how);
        EXPECT_FALSE(dialog());
        EXPECT_EQ(clockState.colorDialog, HWND());
        EXPECT_EQ(clockState.colorDialogOpen, 0);
        EXPECT_EQ(std::memcmp(before, clockState.colors, sizeof before), 0);
        EXPECT_EQ(face_background(), Pixel(192, 192, 192)) << "the old colours at once";
        EXPECT_EQ(clockState.colorSlot, 4) << "the slot shown last is kept";
        EXPECT_EQ(settings_text(), "");
    }
}

TEST_F(ColorDialog, OKKeepsTheColoursAndWritesTheWindowSettings) {
    clockState.colorSlot = 0;
    open();
    bar_key(RED_BAR, VK_PRIOR);
    tap(VK_RETURN);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(clockState.colorDialog, HWND());
    EXPECT_EQ(clockState.colorDialogOpen, 0);
    EXPECT_EQ(clockState.colors[0].red, 176);
    const std::string written = settings_text();
    EXPECT_NE(written.find("Color=176,192,192\n"), std::string::npos) << written;
    EXPECT_NE(written.find("xPosi="), std::string::npos) << "all the window settings";
}

TEST_F(ColorDialog, TheClockKeepsTickingAndTakingKeysAndClicksWhileItIsOpen) {
    open();
    const HWND colors = dialog();
    const int32_t before = clockState.clockTime;
    run().advance_seconds(3);
    EXPECT_EQ(clockState.clockTime, before + 3);
    EXPECT_TRUE(IsWindowEnabled(clock()));
    // Esc on the clock cycles its frame: the clock takes keys as well as the dialog.
    SetActiveWindow(clock());
    SetFocus(clock());
    run().settle();
    tap(VK_ESCAPE);
    EXPECT_EQ(clockState.frameStyle, 1);
    EXPECT_TRUE(IsWindow(colors));
    // A right click on the clock: its menu, the Colour item grayed.
    platform::host::Event e;  // host-window coordinates, inside the face
    e.window = dialog_test::HostWindowOf(run(), clock());
    e.button = platform::host::MouseButton::right;
    e.x = 50;
    e.y = 60;
    e.kind = platform::host::EventKind::button_down;
    run().host().inject(e);
    run().settle();
    ASSERT_EQ(platform::top_level_windows().size(), 3u) << "the menu over the clock and the dialog";
    EXPECT_NE(GetMenuState(clockState.popupMenu, 2, MF_BYCOMMAND) & MF_GRAYED, 0u);
    tap(VK_ESCAPE);
    e.kind = platform::host::EventKind::button_up;
    run().host().inject(e);
    run().settle();
    EXPECT_EQ(platform::top_level_windows().size(), 2u);
    PostMessage(clock(), WM_COMMAND, CMD_COLOR, 0);  // the Colour command again
    run().settle();
    EXPECT_EQ(clockState.colorDialog, colors);
    PostMessage(colors, WM_COMMAND, IDCANCEL, 0);
    run().settle();
    EXPECT_FALSE(IsWindow(colors));
}

TEST_F(ColorDialog, LooksLikeTheClocksDialogs) {
    clockState.colorSlot = 2;
    open();
    EXPECT_TRUE(matches_golden("color_dialog"));
    tap(VK_ESCAPE);
}

}  // namespace
