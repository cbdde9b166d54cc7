// A fresh runtime keeps nothing of the one before it, so that each test starts on a clean
// platform: what a test leaves behind on purpose here is gone in the next runtime.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/profile_file.h"
#include "platform/runtime.h"
#include "platform/user/dialog_resources.h"
#include "platform/win16.h"
#include "tests/support/platform_run.h"
#include "tests/support/private_environment.h"

namespace {

using testing_support::PrivateEnvironment;
using testing_support::PlatformRun;

// What the first runtime leaves behind: a registered dialog and window class, an undeleted
// pen, faces opened for text, a write group never ended (which holds the file's lock) and
// the reason of a failed Open dialog.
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
    GetOpenFileName(nullptr);  // CommDlgExtendedError now has a reason to give
    return 0;
}

TEST(FreshRuntime, KeepsNothingOfTheRuntimeBefore) {
    PrivateEnvironment environment;
    int group = 0;
    {
        PlatformRun first([&group] { return LeaveThingsBehind(&group); });
        ASSERT_NE(group, 0);
        ASSERT_NE(platform::find_dialog_resource("Leftover"), nullptr);
        ASSERT_EQ(platform::gdi::live_object_count(), 1u);
        ASSERT_GT(platform::gdi::cached_face_count(), 0u);
        ASSERT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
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
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(platform::kernel::end_profile_group(group)) << "the old group ended with its runtime";
    // Its lock went with it: a new writer is not refused.
    EXPECT_TRUE(WritePrivateProfileString("Left", "key", "value", "LEFT.INI"));
    std::ifstream file(environment.settings_directory() + "/LEFT.INI");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("key=value"), std::string::npos);
}

// A window with the focus whose loop translates its keys or not, and keeps the characters
// that come of them.
int RunTyper(bool translate, std::vector<unsigned char>* typed) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Typer";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("Typer", "Typer", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetFocus(hwnd);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (translate) TranslateMessage(&msg);
        if (msg.message == WM_CHAR) typed->push_back(static_cast<unsigned char>(msg.wParam));
        DispatchMessage(&msg);
    }
    return 0;
}

// The same press at the same moment in each runtime; only the first one's host gave text.
void PressQ(PlatformRun& run, const char* text) {
    platform::host::Event down;
    down.kind = platform::host::EventKind::key_down;
    down.window = run.main_host_window();
    down.virtual_key = 'Q';
    down.text = text;
    run.host().inject(down);
    run.settle();
}

TEST(FreshRuntime, APressTheRuntimeBeforeNeverTranslatedLeavesNoTextBehind) {
    PrivateEnvironment environment;
    std::vector<unsigned char> typed;
    {
        PlatformRun first([&typed] { return RunTyper(false, &typed); });
        PressQ(first, "\xC3\xA9");
    }
    ASSERT_TRUE(typed.empty()) << "the first runtime translates nothing";
    PlatformRun second([&typed] { return RunTyper(true, &typed); });
    PressQ(second, "");
    EXPECT_EQ(typed, std::vector<unsigned char>{'q'}) << "the layout's own letter, not the text of the press before";
}

}  // namespace
