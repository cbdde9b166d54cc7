// The frame the layer draws and drives: hit testing, moving and sizing with the mouse, the
// caption buttons, Alt+F4 and Alt+Space, and the frame's look.
#include "tests/platform/user/desktop_test_window.h"

namespace {

using namespace desktop_test;

class DesktopFrame : public DesktopFixture {
protected:
    // The pixel of the host window's picture at (x, y).
    uint32_t pixel_at(int x, int y) {
        int width = 0, height = 0;
        const auto pixels = host().read_pixels(host_window(), &width, &height);
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

TEST_F(DesktopFrame, HitTestingFindsEachPartOfTheFrame) {
    struct Case {
        DWORD style;
        int x, y;  // from the outer top-left of the 300 x 200 window
        int hit;
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 150, 100, HTCLIENT},     {WS_OVERLAPPEDWINDOW, 150, 12, HTCAPTION},
        {WS_OVERLAPPEDWINDOW, 10, 12, HTSYSMENU},      {WS_OVERLAPPEDWINDOW, 290, 12, HTMAXBUTTON},
        {WS_OVERLAPPEDWINDOW, 272, 12, HTMINBUTTON},   {WS_OVERLAPPEDWINDOW, 150, 1, HTTOP},
        {WS_OVERLAPPEDWINDOW, 1, 1, HTTOPLEFT},        {WS_OVERLAPPEDWINDOW, 1, 100, HTLEFT},
        {WS_OVERLAPPEDWINDOW, 298, 100, HTRIGHT},      {WS_OVERLAPPEDWINDOW, 150, 198, HTBOTTOM},
        {WS_OVERLAPPEDWINDOW, 298, 190, HTBOTTOMRIGHT}, {WS_OVERLAPPEDWINDOW, 150, 200, HTNOWHERE},
        {0x80840000, 150, 1, HTTOP},                   {0x80840000, 150, 10, HTCLIENT},
        {0x80000000, 0, 0, HTCLIENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.style << std::dec << " at " << c.x << ", " << c.y);
        start(c.style);
        const LPARAM at = MAKELPARAM(static_cast<WORD>(100 + c.x), static_cast<WORD>(100 + c.y));
        EXPECT_EQ(SendMessage(seen.hwnd, WM_NCHITTEST, 0, at), c.hit);
        run_.reset();
    }
}

TEST_F(DesktopFrame, TheCaptionMovesAndTheFrameSizesWithThePointer) {
    start();
    mouse(EventKind::button_down, MouseButton::left, 200, 112);
    mouse(EventKind::mouse_move, MouseButton::left, 215, 120);
    mouse(EventKind::mouse_move, MouseButton::left, 230, 132);
    mouse(EventKind::button_up, MouseButton::left, 230, 132);
    EXPECT_EQ(outer(), (Rect{130, 120, 430, 320}));
    EXPECT_EQ(host().window_info(host_window()).rect, outer()) << "the host window followed";
    run().advance_seconds(1);
    // The bottom-right corner.
    mouse(EventKind::button_down, MouseButton::left, 428, 318);
    mouse(EventKind::mouse_move, MouseButton::left, 468, 348);
    mouse(EventKind::button_up, MouseButton::left, 468, 348);
    EXPECT_EQ(outer(), (Rect{130, 120, 470, 350}));
    RECT client;
    GetClientRect(seen.hwnd, &client);
    EXPECT_EQ(client.right, 340 - 8);
    EXPECT_EQ(client.bottom, 230 - 8 - 19);
}

TEST_F(DesktopFrame, EscDuringAMovePutsTheWindowBack) {
    start();
    mouse(EventKind::button_down, MouseButton::left, 200, 112);
    mouse(EventKind::mouse_move, MouseButton::left, 260, 160);
    EXPECT_EQ(outer().left, 160);
    tap(VK_ESCAPE);
    mouse(EventKind::button_up, MouseButton::left, 260, 160);
    EXPECT_EQ(outer(), (Rect{100, 100, 400, 300}));
}

TEST_F(DesktopFrame, CaptionButtonsAndTheCaptionDoubleClick) {
    start();
    click(390, 112);  // the maximise box
    EXPECT_TRUE(IsZoomed(seen.hwnd));
    EXPECT_EQ(outer(), (Rect{-4, -4, 1028, 772})) << "the work area, frame just off the screen";
    // A double-click on the caption of the maximised window restores the last normal rectangle.
    click(500, 8);
    click(500, 8);
    EXPECT_FALSE(IsZoomed(seen.hwnd));
    EXPECT_EQ(outer(), (Rect{100, 100, 400, 300}));
    run().advance_seconds(1);
    click(100 + 272, 112);  // the minimise box
    EXPECT_TRUE(IsIconic(seen.hwnd));
    EXPECT_EQ(host().window_info(host_window()).show, platform::host::ShowState::minimized);
    RECT client;
    GetClientRect(seen.hwnd, &client);
    EXPECT_EQ(client.right, 32);
    PostMessage(seen.hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    run().settle();
    EXPECT_EQ(seen.query_opens, 1);
    EXPECT_EQ(outer(), (Rect{100, 100, 400, 300}));
}

TEST_F(DesktopFrame, ACaptionButtonShowsPressedAndActsOnlyWhenReleasedOverIt) {
    start();
    // The maximise box's top-left pixel: light while raised, dark while pressed.
    auto box_edge = [&] { return pixel_at(278, 4) & 0xFFFFFF; };
    EXPECT_EQ(box_edge(), 0xFFFFFFu);
    mouse(EventKind::button_down, MouseButton::left, 390, 112);
    EXPECT_FALSE(IsZoomed(seen.hwnd)) << "nothing happens on the press";
    EXPECT_EQ(box_edge(), 0x808080u) << "pressed";
    mouse(EventKind::mouse_move, MouseButton::left, 300, 180);
    EXPECT_EQ(box_edge(), 0xFFFFFFu) << "raised again when the pointer leaves it";
    mouse(EventKind::button_up, MouseButton::left, 300, 180);
    EXPECT_FALSE(IsZoomed(seen.hwnd)) << "released elsewhere: nothing";
    EXPECT_EQ(outer(), (Rect{100, 100, 400, 300}));
}

TEST_F(DesktopFrame, AltSpaceOpensTheSystemMenuAndAltF4Closes) {
    start();
    tap(VK_SPACE, true);
    ASSERT_TRUE(menu_window());
    EXPECT_EQ(menu_rect().left, 104) << "below the system-menu box";
    EXPECT_EQ(menu_rect().top, 123);
    HMENU system = GetSystemMenu(seen.hwnd, FALSE);
    EXPECT_TRUE(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(system, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    tap('R');  // "&Restore" is grayed: nothing happens
    EXPECT_TRUE(menu_window());
    tap('X');  // "Ma&ximize"
    EXPECT_FALSE(menu_window());
    ASSERT_FALSE(seen.system_commands.empty());
    EXPECT_EQ(seen.system_commands.back(), SC_MAXIMIZE) << "the choice comes as WM_SYSCOMMAND";
    EXPECT_TRUE(IsZoomed(seen.hwnd));
    tap(VK_F4, true);
    EXPECT_TRUE(run().finished());
}

TEST_F(DesktopFrame, TheSystemMenuBoxOpensTheMenuAndARightClickOnTheIconToo) {
    start();
    click(110, 112);
    ASSERT_TRUE(menu_window());
    tap(VK_ESCAPE);
    EXPECT_FALSE(menu_window());
    EXPECT_TRUE(seen.system_commands.back() == SC_MOUSEMENU);
    ShowWindow(seen.hwnd, SW_SHOWMINIMIZED);
    host().set_window_manager(false);  // the icon must be clickable: the layer's desktop icon
    ShowWindow(seen.hwnd, SW_RESTORE);
    ShowWindow(seen.hwnd, SW_SHOWMINIMIZED);
    run().settle();
    const Rect icon = outer();
    mouse(EventKind::button_down, MouseButton::right, icon.left + 10, icon.top + 10);
    ASSERT_TRUE(menu_window());
    EXPECT_EQ(menu_rect().bottom, icon.top) << "above the icon";
    mouse(EventKind::button_up, MouseButton::right, icon.left + 10, icon.top + 10);
    EXPECT_TRUE(menu_window()) << "the release chose nothing";
    tap(VK_ESCAPE);
}

TEST_F(DesktopFrame, TheFrameLooksAsItShould) {
    start();
    run().advance_us(100000);
    struct Spot {
        const char* part;
        int x, y;
        uint32_t rgb;
    };
    const Spot spots[] = {
        {"outer border", 0, 50, 0x000000},   {"sizing frame", 2, 50, 0xC0C0C0},
        {"inner border", 3, 50, 0x000000},   {"active caption", 40, 6, 0x000080},
        {"line under the caption", 40, 22, 0x000000}, {"system-menu box", 6, 6, 0xC0C0C0},
        {"its bar", 12, 13, 0x000000},       {"maximise box face", 282, 6, 0xC0C0C0},
        {"maximise arrow", 286, 12, 0x000000}, {"client", 150, 100, 0xFFFFFF},
    };
    for (const Spot& s : spots) EXPECT_EQ(pixel_at(s.x, s.y), s.rgb) << s.part;
    Event lost;
    lost.kind = EventKind::focus_lost;
    lost.window = host_window();
    host().inject(lost);
    run().advance_us(100000);
    EXPECT_EQ(pixel_at(40, 6), 0xFFFFFFu) << "an inactive caption is white";
}

// The maximise box of a maximised window is the restore box: an arrow up over an arrow
// down, not the minimise box's single arrow down.
TEST_F(DesktopFrame, TheMaximiseBoxShowsTheRestoreArrowsWhileMaximised) {
    start();
    struct Spot {
        const char* part;
        int x, y;  // in the 1032-wide maximised frame: the maximise box centred on x 1019, the minimise box on 1001
        uint32_t rgb;
    };
    const Spot spots[] = {
        {"the up arrow's tip", 1019, 8, 0x000000},   {"the up arrow's base", 1016, 11, 0x000000},
        {"between the arrows", 1019, 12, 0xC0C0C0},   {"between the arrows", 1019, 13, 0xC0C0C0},
        {"the down arrow's base", 1022, 14, 0x000000}, {"the down arrow's tip", 1019, 17, 0x000000},
        {"the minimise arrow's tip", 1001, 14, 0x000000}, {"above the minimise arrow", 1001, 8, 0xC0C0C0},
    };
    ShowWindow(seen.hwnd, SW_SHOWMAXIMIZED);
    run().advance_us(100000);
    for (const Spot& s : spots) EXPECT_EQ(pixel_at(s.x, s.y), s.rgb) << s.part;
    ShowWindow(seen.hwnd, SW_RESTORE);
    run().advance_us(100000);
    EXPECT_EQ(pixel_at(287, 11), 0x000000u) << "restored: the maximise arrow's tip";
    EXPECT_EQ(pixel_at(287, 8), 0xC0C0C0u) << "and no restore arrow above it";
}

// Sized as small as it goes, each part of the caption still has its own place: the system-menu
// box, a strip of caption to grab, the minimise and maximise boxes.
TEST_F(DesktopFrame, TheSmallestSizeKeepsTheCaptionsBoxesApart) {
    struct Case {
        DWORD style;
        int width, height;
        std::vector<std::pair<int, int>> parts;  // x from the left, hit expected 12 pixels down
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 80, 32, {{10, HTSYSMENU}, {31, HTCAPTION}, {49, HTMINBUTTON}, {67, HTMAXBUTTON}}},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 44, 32, {{10, HTSYSMENU}, {31, HTCAPTION}}},
        {WS_POPUP | WS_BORDER | WS_THICKFRAME, 32, 32, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.style);
        start(c.style);
        mouse(EventKind::button_down, MouseButton::left, 398, 298);  // the bottom-right corner
        mouse(EventKind::mouse_move, MouseButton::left, 110, 110);
        mouse(EventKind::button_up, MouseButton::left, 110, 110);
        EXPECT_EQ(outer(), (Rect{100, 100, 100 + c.width, 100 + c.height}));
        for (auto [x, hit] : c.parts) {
            EXPECT_EQ(SendMessage(seen.hwnd, WM_NCHITTEST, 0, MAKELPARAM(100 + x, 112)), hit) << "at x " << x;
        }
        run_.reset();
    }
}

// The press on the system-menu box opens the menu; a second one soon after closes the window,
// a second one later only closes the menu.
TEST_F(DesktopFrame, ADoubleClickOnTheSystemMenuBoxCloses) {
    start();
    click(110, 112);
    ASSERT_TRUE(menu_window());
    run().advance_us(600000);
    click(110, 112);
    EXPECT_FALSE(menu_window());
    EXPECT_FALSE(run().finished()) << "too slow for a double-click";
    run().advance_seconds(1);
    click(110, 112);
    ASSERT_TRUE(menu_window());
    click(111, 113);
    EXPECT_TRUE(run().finished());
    ASSERT_FALSE(seen.system_commands.empty());
    EXPECT_EQ(seen.system_commands.back(), SC_CLOSE);
}

// Both presses of the double-click may come before the first one is handled.
TEST_F(DesktopFrame, ADoubleClickOnTheSystemMenuBoxClosesWhenItsPressesComeTogether) {
    start();
    for (EventKind kind : {EventKind::button_down, EventKind::button_up, EventKind::button_down,
                           EventKind::button_up}) {
        Event e;
        e.kind = kind;
        e.window = host_window();
        e.button = MouseButton::left;
        e.x = 10;
        e.y = 12;
        host().inject(e);
    }
    run().settle();
    EXPECT_FALSE(menu_window());
    EXPECT_TRUE(run().finished());
}

}  // namespace
