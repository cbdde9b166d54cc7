// A fresh runtime keeps nothing of the one before it, so that each test starts on a clean
// platform: what a test leaves behind on purpose here is gone in the next runtime.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/profile_file.h"
#include "platform/runtime.h"
#include "platform/user/dialog_resources.h"
#include "platform/win16.h"
#include "tests/support/platform_run.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::IsolatedEnvironment;
using testing_support::PlatformRun;

// What the first runtime leaves behind: a registered dialog and window class, an undeleted
// pen, faces opened for text, and a write group never ended (which holds the file's lock).
int LeaveThingsBehind(int* group) {
    platform::register_dialog("Leftover", platform::DialogResource{});
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Leftover";
    RegisterClass(&wc);
    CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HDC hdc = CreateCompatibleDC(nullptr);
    TextOut(hdc, 0, 0, "x", 1);
    DeleteDC(hdc);
    *group = platform::kernel::begin_profile_group("LEFT.INI");
    return 0;
}

TEST(FreshRuntime, KeepsNothingOfTheRuntimeBefore) {
    IsolatedEnvironment environment;
    int group = 0;
    {
        PlatformRun first([&group] { return LeaveThingsBehind(&group); });
        ASSERT_NE(group, 0);
        ASSERT_NE(platform::find_dialog_resource("Leftover"), nullptr);
        ASSERT_EQ(platform::gdi::live_object_count(), 1u);
        ASSERT_GT(platform::gdi::cached_face_count(), 0u);
    }
    bool class_registered_again = false;
    PlatformRun second([&class_registered_again] {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "Leftover";
        class_registered_again = RegisterClass(&wc) != 0;
        return 0;
    });
    EXPECT_TRUE(class_registered_again);
    EXPECT_EQ(platform::find_dialog_resource("Leftover"), nullptr);
    EXPECT_EQ(platform::gdi::live_object_count(), 0u);
    EXPECT_EQ(platform::gdi::cached_face_count(), 0u);
    EXPECT_FALSE(platform::kernel::end_profile_group(group)) << "the old group ended with its runtime";
    // Its lock went with it: a new writer is not refused.
    EXPECT_TRUE(WritePrivateProfileString("Left", "key", "value", "LEFT.INI"));
    std::ifstream file(environment.settings_directory() + "/LEFT.INI");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("key=value"), std::string::npos);
}

}  // namespace
