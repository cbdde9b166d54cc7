// When start-up cannot make the clock's window class or window, the clock says why on stderr
// and ends with a failure, before any window shows or any settings are written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "platform/runtime.h"
#include "tests/support/program_run.h"

namespace {

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct Case {
    const char* name;
    bool classTaken;         // another class already holds the clock's class name
    HINSTANCE previous;      // a second instance registers nothing and expects the class
    const char* said;
};

TEST(StartFailure, TheClockSaysWhyAndEndsWithAFailure) {
    const Case cases[] = {
        {"class name taken", true, nullptr, "horovane: cannot register the clock's window class\n"},
        {"no class for the window", false, HINSTANCE(uint16_t{1}), "horovane: cannot create the clock window\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::IsolatedEnvironment environment;
        ::testing::internal::CaptureStderr();
        testing_support::ProgramRun run([&c] {
            if (c.classTaken) {
                WNDCLASS wc{};
                wc.lpfnWndProc = PlainProc;
                wc.hInstance = platform::program_instance();
                wc.lpszClassName = CLOCK_CLASS;
                RegisterClass(&wc);
            }
            return WinMain(platform::program_instance(), c.previous, nullptr, SW_SHOWNORMAL);
        });
        run.settle();
        ASSERT_TRUE(run.finished());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.said);
        EXPECT_NE(run.exit_code(), 0);
        for (HWND window : platform::top_level_windows()) EXPECT_FALSE(IsWindowVisible(window));
        EXPECT_FALSE(std::filesystem::exists(environment.settings_directory() + "/RURUDORO.INI"));
    }
}

}  // namespace
