// Minimised windows: the host's live icon where a window manager runs, and the layer's own
// desktop icon where none does.
#include "tests/platform/user/desktop_test_window.h"

namespace {

using namespace desktop_test;

// Drives a minimised window through Win32 calls and injected mouse events, then reads what the
// host was given from window_info(). The second argument of start() picks the mode: false runs
// without a window manager, where the window itself shrinks to a 32 x 32 icon with a popup for its
// title. start() comes first in each test, because the helpers work on seen.hwnd, and the state is
// read after the clock has been advanced or settled where the layer needs time to act.
class DesktopIcon : public DesktopFixture {
protected:
    // The host windows that are the layer's popups (menus, icon titles).
    std::vector<platform::host::WindowId> popups() {
        std::vector<platform::host::WindowId> found;
        for (auto id : host().window_ids()) {
            if (host().window_info(id).popup) found.push_back(id);
        }
        return found;
    }
    // Paints the minimised window's client area a colour of its own, as a ticking clock would.
    void paint_icon(COLORREF color) {
        HDC hdc = GetDC(seen.hwnd);
        HBRUSH brush = CreateSolidBrush(color);
        // 32 x 32 is the whole client area while minimised; on an open window it covers only a
        // corner, which is still a paint.
        RECT all{0, 0, 32, 32};
        FillRect(hdc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(seen.hwnd, hdc);
    }
};

TEST_F(DesktopIcon, TheHostIconFollowsThePaintingAtMostOnceASecond) {
    start();
    ShowWindow(seen.hwnd, SW_SHOWMINIMIZED);
    run().advance_us(1000);
    EXPECT_EQ(host().window_info(host_window()).show, platform::host::ShowState::minimized);
    EXPECT_EQ(host().window_info(host_window()).rect, (Rect{100, 100, 400, 300}))
        << "an iconified host window keeps its size";
    for (int i = 0; i < 20; ++i) {
        // Each pass uses a different red, 0 to 190, so no paint repeats the picture before it.
        paint_icon(RGB(i * 10, 0, 0));
        run().advance_us(100000);
    }
    const auto info = host().window_info(host_window());
    // The lower bound shows that the icon keeps being refreshed, the upper one that paints are
    // merged: sends at about 0, 1 and 2 seconds make three.
    EXPECT_GE(info.icon_updates, 2);
    EXPECT_LE(info.icon_updates, 3) << "twenty paints in two seconds, sent at most once a second";
    ASSERT_EQ(info.icon.size(), 32u * 32u);
    SetWindowText(seen.hwnd, "12:00");
    // No time passes after SetWindowText, so the title has to reach the host within the call.
    EXPECT_EQ(host().window_info(host_window()).title, "12:00") << "the window text is the host's title";
}

// Not minimised, the window manager shows the window's still icon at each size it may
// want, enlarged pixel for pixel, reduced by covering; the live face replaces it while the
// window is minimised, and it comes back when the window opens.
TEST_F(DesktopIcon, TheStillIconShowsAtEverySizeExceptWhileMinimised) {
    start();
    run().advance_us(1000);
    auto info = host().window_info(host_window());
    ASSERT_TRUE(info.shows_still_icon);
    std::vector<int> sizes;
    // Width and height packed into one number, 16 x 16 giving 16016, so one comparison checks
    // sizes and order; the indexes 0, 2 and 5 below rely on that order.
    for (const auto& image : info.still_icon) sizes.push_back(image.width * 1000 + image.height);
    EXPECT_EQ(sizes, (std::vector<int>{16016, 24024, 32032, 48048, 64064, 128128}));
    ASSERT_EQ(info.still_icon.size(), 6u);
    const auto& small = info.still_icon[0].pixels;
    const auto& icon = info.still_icon[2].pixels;
    const auto& large = info.still_icon[5].pixels;
    int clear = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const uint32_t p = icon[y * 32 + x];
            EXPECT_TRUE(p >> 24 == 0 || p >> 24 == 0xFF) << "a pixel shows or is clear";
            clear += p >> 24 == 0;
            // Each icon pixel becomes a 4 x 4 block, sampled at its bottom-left corner: pixel (1,
            // 2) is read at column 4, row 11.
            EXPECT_EQ(large[(4 * y + 3) * 128 + 4 * x], p) << "enlarged pixel for pixel at " << x << "," << y;
        }
    }
    EXPECT_GT(clear, 0) << "the icon's clear parts stay clear";
    EXPECT_LT(clear, 32 * 32);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            int shown = 0;
            // i walks the 2 x 2 block behind one small pixel, i / 2 as the row and i % 2 as the
            // column, counting the pixels that show.
            for (int i = 0; i < 4; ++i) shown += icon[(2 * y + i / 2) * 32 + 2 * x + i % 2] >> 24 != 0;
            // The small pixel's alpha is the covered share of its block, rounded down: 0, 63, 127,
            // 191 or 255 for none to four shown.
            EXPECT_EQ(small[y * 16 + x] >> 24, static_cast<uint32_t>(shown * 0xFF / 4)) << x << "," << y;
        }
    }

    ShowWindow(seen.hwnd, SW_SHOWMINIMIZED);
    run().advance_us(1000);
    paint_icon(RGB(200, 0, 0));
    // Longer than the one-second limit on icon updates, so the painted face has had its turn to be
    // sent.
    run().advance_us(1'100'000);
    EXPECT_FALSE(host().window_info(host_window()).shows_still_icon) << "the live face while minimised";
    ShowWindow(seen.hwnd, SW_RESTORE);
    run().advance_us(1000);
    EXPECT_TRUE(host().window_info(host_window()).shows_still_icon) << "the still icon back after a restore";
    paint_icon(RGB(0, 200, 0));
    // The same wait as above, so an icon wrongly sent for this paint would have arrived by now.
    run().advance_us(1'100'000);
    EXPECT_TRUE(host().window_info(host_window()).shows_still_icon) << "a paint of the open window sends no icon";
}

TEST_F(DesktopIcon, WithoutAWindowManagerTheWindowBecomesADesktopIcon) {
    start(WS_OVERLAPPEDWINDOW, false);
    SetWindowText(seen.hwnd, "Seen 12:00");
    ShowWindow(seen.hwnd, SW_SHOWMINIMIZED);
    paint_icon(RGB(0, 255, 0));
    run().advance_us(100000);
    const auto info = host().window_info(host_window());
    EXPECT_EQ(info.show, platform::host::ShowState::normal) << "nobody would show an iconified window";
    EXPECT_EQ(info.rect.width(), 32);
    EXPECT_EQ(info.rect.height(), 32);
    EXPECT_LT(info.rect.left, 100) << "near the bottom left of the screen";
    EXPECT_GT(info.rect.top, 600);
    int width = 0, height = 0;
    const auto pixels = host().read_pixels(host_window(), &width, &height);
    ASSERT_EQ(width, 32);
    EXPECT_EQ(pixels[16 * 32 + 16], 0x00FF00u) << "the icon shows the window's own painting";
    const auto labels = popups();
    ASSERT_EQ(labels.size(), 1u);
    const Rect label = host().window_info(labels[0]).rect;
    EXPECT_EQ(label.top, info.rect.bottom + 2) << "the title just beneath";
    // 16 is half the icon's width. The title is centred only while it fits on the screen; a longer
    // one is shifted, as the last test checks.
    EXPECT_EQ((label.left + label.right) / 2, info.rect.left + 16);
    EXPECT_GT(host().window_info(labels[0]).presents, 0);
}

TEST_F(DesktopIcon, ADoubleClickOpensTheIconAfterAskingAndARefusalKeepsIt) {
    start(WS_OVERLAPPEDWINDOW, false);
    ShowWindow(seen.hwnd, SW_SHOWMINIMIZED);
    run().settle();
    const Rect icon = host().window_info(host_window()).rect;
    seen.refuse_open = true;
    click(icon.left + 10, icon.top + 10);
    click(icon.left + 10, icon.top + 10);
    // Two clicks make one question, and the refusal leaves the window minimised.
    EXPECT_EQ(seen.query_opens, 1);
    EXPECT_TRUE(IsIconic(seen.hwnd));
    // Lets the double-click time run out, so the next click cannot pair with the earlier ones.
    run().advance_seconds(1);
    seen.refuse_open = false;
    // The title counts as part of the icon.
    const Rect label = host().window_info(popups().at(0)).rect;
    // The title is looked up again for each click, so the first click must leave it in place; at()
    // throws if it is gone.
    click(label.left + 2, label.top + 2, MouseButton::left, popups().at(0));
    click(label.left + 2, label.top + 2, MouseButton::left, popups().at(0));
    // The count runs on from the refused attempt: one more question for this double-click.
    EXPECT_EQ(seen.query_opens, 2);
    EXPECT_FALSE(IsIconic(seen.hwnd));
    EXPECT_EQ(host().window_info(host_window()).rect, (Rect{100, 100, 400, 300}));
    EXPECT_TRUE(popups().empty()) << "the title went with the icon";
}

TEST_F(DesktopIcon, DraggingTheIconTakesItsTitleAlong) {
    start(WS_OVERLAPPEDWINDOW, false);
    ShowWindow(seen.hwnd, SW_SHOWMINIMIZED);
    run().settle();
    const Rect icon = host().window_info(host_window()).rect;
    const Rect label = host().window_info(popups().at(0)).rect;
    mouse(EventKind::button_down, MouseButton::left, icon.left + 5, icon.top + 5);
    // Pressed 5 pixels into the icon and moved to 105 and -95, the pointer travels 100 right and
    // 100 up, the offset expected below.
    mouse(EventKind::mouse_move, MouseButton::left, icon.left + 105, icon.top - 95);
    mouse(EventKind::button_up, MouseButton::left, icon.left + 105, icon.top - 95);
    EXPECT_EQ(host().window_info(host_window()).rect, icon.offset(100, -100));
    EXPECT_EQ(host().window_info(popups().at(0)).rect, label.offset(100, -100));
    EXPECT_TRUE(IsIconic(seen.hwnd));
}

// A title wider than the icon's slot, the icon at the screen's left edge, then at its right:
// the title moves along and is read whole, never cut at the edge.
TEST_F(DesktopIcon, TheTitleStaysOnTheScreenAtItsEdges) {
    start(WS_OVERLAPPEDWINDOW, false);
    SetWindowText(seen.hwnd, "Horovane AM 8:38 and a title longer still");
    ShowWindow(seen.hwnd, SW_SHOWMINIMIZED);
    run().settle();
    const Rect screen = host().screen_rect();
    const Rect first = host().window_info(popups().at(0)).rect;
    ASSERT_GT(first.width(), 76) << "wider than a slot: centred under the icon it would start off the screen";
    EXPECT_EQ(first.left, screen.left);
    const Rect icon = host().window_info(host_window()).rect;
    // Either position leaves part of the icon off the screen. At right - 20 its centre is 4 pixels
    // from the edge, so a centred title over 76 wide would run at least 34 pixels past it.
    for (const int x : {screen.right - 20, screen.left - 10}) {
        SCOPED_TRACE(x);
        // The flags make the call ignore the zero size and the null insert-after window; only the
        // position changes.
        SetWindowPos(seen.hwnd, nullptr, x, icon.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        run().settle();
        const Rect label = host().window_info(popups().at(0)).rect;
        EXPECT_GE(label.left, screen.left);
        EXPECT_LE(label.right, screen.right);
        // An unchanged width proves the title was shifted; one cut at the edge would pass the two
        // bounds above.
        EXPECT_EQ(label.width(), first.width());
    }
}

}  // namespace
