// When the one-second timer is refused, the clock says so in a box over its window, which
// is never shown, and ends with code 0 without a message loop.
#include "platform/user/dialog.h"
#include "tests/events/clock_events.h"

namespace {

using namespace clock_events;

TEST(RefusedTimer, TheBoxSaysSoAndTheClockEndsWithCodeZero) {
    testing_support::IsolatedEnvironment environment;
    testing_support::ProgramRun run([] {
        for (UINT id = 100; SetTimer(nullptr, id, 60000, nullptr); ++id) {
        }
        return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL);
    });
    auto windows = platform::top_level_windows();
    ASSERT_EQ(windows.size(), 2u);
    const HWND box = windows.front();
    const HWND clock = windows.back();
    char text[64];
    GetWindowText(box, text, sizeof text);
    EXPECT_STREQ(text, "Horovane");
    GetDlgItemText(box, platform::user::MESSAGE_BOX_TEXT_ID, text, sizeof text);
    EXPECT_STREQ(text, "Too many clocks or timers !");
    EXPECT_EQ(HICON(static_cast<uint16_t>(
                  SendDlgItemMessage(box, platform::user::MESSAGE_BOX_ICON_ID, STM_GETICON, 0, 0))),
              LoadIcon(nullptr, IDI_EXCLAMATION));
    EXPECT_FALSE(IsWindowVisible(clock));
    platform::host::Event e;
    e.virtual_key = VK_RETURN;
    e.kind = platform::host::EventKind::key_down;
    run.host().inject(e);
    run.settle();
    EXPECT_TRUE(run.finished());
    EXPECT_EQ(run.exit_code(), 0);
    EXPECT_TRUE(IsWindow(clock)) << "neither shown nor destroyed";
    EXPECT_FALSE(IsWindowVisible(clock));
}

}  // namespace
