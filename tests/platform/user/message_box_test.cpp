// MessageBox on the headless host: its caption, place, lines and icon, the keys that close
// it, and boxes opened by ticks while another box is open.
#include <gtest/gtest.h>

#include "platform/user/dialog.h"
#include "tests/platform/user/dialog_test_support.h"

namespace {

using namespace dialog_test;
using platform::user::MESSAGE_BOX_ICON_ID;
using platform::user::MESSAGE_BOX_TEXT_ID;
using testing_support::PrivateEnvironment;
using testing_support::PlatformRun;

// Opens message boxes from small programs and checks how they look, nest and close. MessageBox
// does not return while its box is open, so the run hands control back to the test, which inspects
// the box and presses a key; the program then goes on and leaves its result in captured variables.
// The box under test is found as the front window, the first in the list of top-level windows. The
// nesting test also shares record.owner_ticks and closed_boxes with its window procedure, so both
// must start empty.
HWND FrontWindow() { return platform::top_level_windows().front(); }

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { record = Record{}; }
    PrivateEnvironment environment_;
};

TEST_F(MessageBoxTest, ShowsCaptionLinesAndIconCentredOverAnOwnerNeverShown) {
    // Starts at a value that differs from IDOK, so the check at the end can pass only if
    // MessageBox has returned.
    int result = -100;
    HWND owner;
    PlatformRun run([&] {
        owner = CreateOwner(false);
        result = MessageBox(owner, "It's 7:05.\nParty", "Horovane - Alarm<1>", MB_ICONINFORMATION | MB_OK);
        return 0;
    });
    const HWND box = FrontWindow();
    ASSERT_NE(box, owner);
    EXPECT_EQ(GetParent(box), owner);
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(run.host().window_info(HostWindowOf(run, box)).title, "Horovane - Alarm<1>");
    RECT r;
    GetWindowRect(box, &r);
    // Left plus right is twice the centre, so a centred box gives the screen's width. The
    // tolerance covers odd sizes: a box 301 wide at 361 ends at 662, and the sum is 1023.
    EXPECT_NEAR(r.left + r.right, 1024, 1) << "centred across";
    EXPECT_NEAR(r.top + r.bottom, 768, 1) << "and down";

    // The text: both lines, one below the other, with ink in each.
    const HWND text = GetDlgItem(box, MESSAGE_BOX_TEXT_ID);
    char shown[64];
    GetWindowText(text, shown, sizeof shown);
    EXPECT_STREQ(shown, "It's 7:05.\nParty");
    RECT t;
    GetWindowRect(text, &t);
    EXPECT_GE(t.bottom - t.top, 32) << "two lines of the 16-pixel system font";
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = run.host().read_pixels(HostWindowOf(run, box), &width, &height);
    // Counts black pixels across the text control's width. Both rectangles are in screen
    // coordinates, so the box's corner is subtracted to index its pixels, and the mask ignores the
    // top byte of each pixel. The end row is not included.
    auto ink_in_rows = [&](int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y) {
            for (int x = t.left - r.left; x < t.right - r.left; ++x) {
                if ((pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) == 0) ++ink;
            }
        }
        return ink;
    };
    EXPECT_GT(ink_in_rows(t.top - r.top, t.top - r.top + 16), 0);
    EXPECT_GT(ink_in_rows(t.top - r.top + 16, t.top - r.top + 32), 0) << "the second line is drawn below";
    // The icon handle comes back inside a wider message result and is cut to 16 bits before it is
    // compared.
    EXPECT_EQ(HICON(static_cast<uint16_t>(SendDlgItemMessage(box, MESSAGE_BOX_ICON_ID, STM_GETICON, 0, 0))),
              LoadIcon(nullptr, IDI_ASTERISK));

    PressKey(run, VK_RETURN);
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, EnterSpaceAndEscapeCloseItWithOk) {
    for (int vk : {VK_RETURN, VK_SPACE, VK_ESCAPE}) {
        SCOPED_TRACE(vk);
        int result = -100;
        PlatformRun run([&] {
            HWND owner = CreateOwner();
            result = MessageBox(owner, "Too many clocks or timers !", "Horovane", MB_ICONEXCLAMATION | MB_OK);
            return 0;
        });
        // Two seconds go by first, to show that the box waits for a key and does not close by
        // itself.
        run.advance_seconds(2);
        EXPECT_FALSE(run.finished());
        PressKey(run, vk);
        EXPECT_TRUE(run.finished());
        EXPECT_EQ(result, IDOK);
    }
}

// The owner's ticks open a box each, the second while the first is still open.
std::vector<int> closed_boxes;
// MessageBox runs its own message loop, so the next tick enters this procedure again before the
// first call has returned. The counter must therefore go up before the box opens: the nested call
// then takes number 2, and later ticks fall through to DefWindowProc. The number is stored after
// the box closes, which puts the inner box first.
LRESULT BoxOpeningOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && record.owner_ticks < 2) {
        const int number = ++record.owner_ticks;
        char caption[16];
        wsprintf(caption, "Box %d", number);
        MessageBox(hwnd, "Tick", caption, MB_ICONINFORMATION);
        closed_boxes.push_back(number);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(MessageBoxTest, TicksInsideABoxOpenBoxesThatNestOnTop) {
    closed_boxes.clear();
    HWND owner;
    PlatformRun run([&] {
        WNDCLASS wc;
        wc.lpfnWndProc = BoxOpeningOwnerProc;
        wc.lpszClassName = "Opener";
        RegisterClass(&wc);
        owner = CreateWindow("Opener", "Opener", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr, platform::program_instance(), nullptr);
        SetTimer(owner, 1, 1000, nullptr);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        return msg.wParam;
    });
    run.advance_seconds(2);
    // Two one-second ticks have opened two boxes, and the owner makes three windows.
    ASSERT_EQ(platform::top_level_windows().size(), 3u);
    char caption[16];
    GetWindowText(FrontWindow(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Box 2");
    EXPECT_EQ(GetActiveWindow(), FrontWindow());
    PressKey(run, VK_RETURN);
    EXPECT_EQ(closed_boxes, std::vector<int>{2});
    GetWindowText(GetActiveWindow(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Box 1") << "the box beneath is active again";
    EXPECT_FALSE(IsWindowEnabled(owner)) << "its owner stays disabled while the outer box is open";
    PressKey(run, VK_RETURN);
    EXPECT_EQ(closed_boxes, (std::vector<int>{2, 1}));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxTest, AQuitInsideTheBoxEndsItAndReachesTheOuterLoop) {
    int code = -1;
    PlatformRun run([&] {
        HWND owner = CreateOwner();
        // The quit is posted before the box opens, so the box's own loop meets it first. The box
        // has to end and pass the quit on; otherwise the loop below would wait for ever and code
        // would stay -1.
        PostQuitMessage(7);
        MessageBox(owner, "gone at once", "Quit", MB_OK);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        code = msg.wParam;
        return 0;
    });
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(code, 7);
}

}  // namespace
