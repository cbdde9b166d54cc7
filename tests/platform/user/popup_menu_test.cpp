// TrackPopupMenu: the keyboard (arrows, Enter, Esc, mnemonics), the mouse buttons, grayed
// items, placement on the screen, and the look.
#include "tests/platform/user/desktop_test_window.h"

namespace {

using namespace desktop_test;

// Tracks a popup menu from an owner window and checks what keys, mouse buttons and screen edges do
// to it. The fixture's open posts this message, the owner's procedure calls TrackPopupMenu, and
// the test then sends input while that call is still running. Chosen ids are read back from
// seen.commands. The run must start first, because RunMenuOwner resets seen and builds test_menu.
constexpr UINT WM_OPEN_MENU = WM_USER + 1;  // wParam: flags; lParam: screen point

// The menu the tests track: separators, a grayed item, a checked one, shared mnemonics.
HMENU test_menu;

// The screen point is unpacked as signed words because a test opens the menu off the top-left: -50
// travels as 0xFFCE and must come back as -50, not 65486.
LRESULT MenuOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_OPEN_MENU) {
        TrackPopupMenu(test_menu, wParam, SignedLowWord(lParam),
                       SignedHighWord(lParam), 0, hwnd, nullptr);
        return 0;
    }
    return SeenProc(hwnd, message, wParam, lParam);
}

int RunMenuOwner() {
    seen = Seen{};
    WNDCLASS wc;
    wc.lpfnWndProc = MenuOwnerProc;
    wc.lpszClassName = "MenuOwner";
    RegisterClass(&wc);
    seen.hwnd = CreateWindow("MenuOwner", "Owner", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, nullptr,
                             nullptr, nullptr);
    test_menu = CreatePopupMenu();
    AppendMenu(test_menu, MF_STRING, 10, "&First");       // 0
    AppendMenu(test_menu, MF_SEPARATOR, 0, nullptr);      // 1
    AppendMenu(test_menu, MF_STRING | MF_GRAYED, 11, "&Grayed");
    // The doubled ampersand shows as one, the single one makes N the mnemonic, and the tab sets
    // the shortcut text apart.
    AppendMenu(test_menu, MF_STRING | MF_CHECKED, 12, "Fi&nal && last\tCtrl+N");
    AppendMenu(test_menu, MF_STRING, 13, "&Further");     // shares F with the first
    ShowWindow(seen.hwnd, SW_SHOWNORMAL);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

class PopupMenu : public DesktopFixture {
protected:
    void SetUp() override {
        run_ = std::make_unique<testing_support::PlatformRun>(RunMenuOwner);
    }
    // The message is posted, not sent: TrackPopupMenu does not return until the menu closes, so a
    // send would hold up the test that has to press the keys. settle then lets the menu appear.
    void open(int x = 150, int y = 150, UINT flags = 0) {
        PostMessage(seen.hwnd, WM_OPEN_MENU, flags, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
        run().settle();
        ASSERT_TRUE(menu_window());
    }
};

TEST_F(PopupMenu, KeysSelectSkipSeparatorsAndChoose) {
    struct Case {
        const char* situation;
        std::vector<int> keys;
        std::vector<WPARAM> chosen;
    };
    // In the second case Down goes from item 0 over the separator to the grayed item 2, where
    // Enter chooses nothing. With two F items a letter only selects: the first F marks "First",
    // the second "Further", and Enter sends 13.
    const Case cases[] = {
        {"Down and Enter", {VK_DOWN, VK_RETURN}, {10}},
        {"a second Down skips the separator and the grayed item is only selected", {VK_DOWN, VK_DOWN, VK_RETURN}, {}},
        {"Up goes round to the last item", {VK_UP, VK_RETURN}, {13}},
        {"a mnemonic of one item chooses it", {'N'}, {12}},
        {"a grayed item's mnemonic does not", {'G', VK_ESCAPE}, {}},
        {"a shared mnemonic selects in turn", {'F', 'F', VK_RETURN}, {13}},
        {"Esc chooses nothing", {VK_ESCAPE}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        seen.commands.clear();
        open();
        for (int k : c.keys) tap(k);
        // Enter on a grayed item can leave the menu open, so it is closed here before the next
        // case opens its own.
        if (menu_window()) tap(VK_ESCAPE);
        EXPECT_FALSE(menu_window());
        EXPECT_EQ(seen.commands, c.chosen);
    }
}

TEST_F(PopupMenu, TheLeftButtonChoosesAndTheRightOnlyWhenAsked) {
    open(150, 150);
    const Rect menu = menu_rect();
    const int first_y = menu.top + 6;
    click(menu.left + 20, first_y, MouseButton::right);
    EXPECT_TRUE(menu_window()) << "flags 0: the right button chooses nothing";
    // 29 pixels down is past the first item and the separator; the test of the look finds the
    // grayed item's text in rows 28 to 46.
    click(menu.left + 20, menu.top + 16 + 8 + 5);  // the grayed item
    EXPECT_TRUE(menu_window()) << "a grayed item cannot be chosen";
    click(menu.left + 20, first_y);
    EXPECT_FALSE(menu_window());
    EXPECT_EQ(seen.commands, (std::vector<WPARAM>{10}));
    run().advance_seconds(1);
    // Opened at the same point as before, so the rectangle read from the first menu still fits.
    // The commands were not cleared, hence two tens below.
    open(150, 150, TPM_RIGHTBUTTON);
    click(menu.left + 20, first_y, MouseButton::right);
    EXPECT_FALSE(menu_window());
    EXPECT_EQ(seen.commands, (std::vector<WPARAM>{10, 10}));
}

TEST_F(PopupMenu, AClickOutsideCancelsAndNothingIsPosted) {
    open(150, 150);
    click(120, 400);
    EXPECT_FALSE(menu_window());
    // Gives a wrongly posted command time to arrive before the list is checked for being empty.
    run().advance_seconds(1);
    EXPECT_TRUE(seen.commands.empty());
}

TEST_F(PopupMenu, TheMenuStaysOnTheScreen) {
    struct Case {
        const char* situation;
        int x, y;
        UINT flags;
    };
    // The screen is 1024 by 768. Each point would push the menu over an edge if it were placed as
    // asked; right-aligned at x = 5, for example, its left side would be negative.
    const Case cases[] = {
        {"at the bottom-right corner", 1020, 760, 0},
        {"right-aligned at the left edge", 5, 100, TPM_RIGHTALIGN},
        {"off the top-left", -50, -50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        open(c.x, c.y, c.flags);
        const Rect menu = menu_rect();
        EXPECT_GE(menu.left, 0);
        EXPECT_GE(menu.top, 0);
        EXPECT_LE(menu.right, 1024);
        EXPECT_LE(menu.bottom, 768);
        tap(VK_ESCAPE);
    }
    open(1020, 760);
    // The bottom edge lies at the requested y, so the menu was flipped upwards and not just pushed
    // up to 768.
    EXPECT_EQ(menu_rect().bottom, 760) << "no room below: it opens above the point";
    tap(VK_ESCAPE);
}

TEST_F(PopupMenu, LooksLikeAWindows31Menu) {
    open(150, 150);
    const Rect menu = menu_rect();
    // Moving the pointer over the first item is enough to select it; the short wait lets the
    // highlight be drawn.
    mouse(EventKind::mouse_move, MouseButton::left, menu.left + 20, menu.top + 6);
    run().advance_us(50000);
    platform::host::WindowId menu_host = 0;
    for (auto id : host().window_ids()) {
        if (host().window_info(id).popup) menu_host = id;
    }
    int width = 0, height = 0;
    const auto pixels = host().read_pixels(menu_host, &width, &height);
    ASSERT_EQ(width, menu.right - menu.left);
    auto count = [&](int top, int bottom, uint32_t rgb) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < width; ++x) n += pixels[static_cast<size_t>(y) * width + x] == rgb;
        }
        return n;
    };
    EXPECT_EQ(pixels[0], 0x000000u) << "a black border";
    EXPECT_GT(count(1, 8, 0x000080), width * 4) << "the selected item inverted in dark blue";
    EXPECT_GT(count(1, 19, 0xFFFFFF), 10) << "with white text";
    EXPECT_GT(count(28, 47, 0x808080), 10) << "a grayed item's text is grey";
    // The line spans the width without the two border columns, and those columns add 2 black
    // pixels in each of the 8 rows. For a menu 100 wide that is 98 + 16 = 114.
    EXPECT_EQ(count(20, 28, 0x000000), width - 2 + 2 * 8) << "the separator: one black line";
    tap(VK_ESCAPE);
}

}  // namespace
