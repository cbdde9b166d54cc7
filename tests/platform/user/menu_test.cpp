// Menus as data: the popup menu from the clock's resources, the system menu, item states.
// FIXME: the two tests of PopMenu check the clock's resource and belong with the tests of res/.
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime.h"
#include "platform/win16.h"
#include "res/resources.h"
#include "tests/support/platform_run.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::IsolatedEnvironment;
using testing_support::PlatformRun;
using testing_support::ProgramRun;

// Checks menu contents and item states by asking the menu functions, without opening a menu on the
// screen. Two tests load the clock's popup from the resources inside a run whose program returns
// at once; the third creates a window and follows its system menu as the window changes state.
// Texts are fetched by position, where separators count too, while states are looked up by
// position or by command id.
std::string item_text(HMENU menu, int position) {
    char text[64];
    GetMenuString(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

class Menus : public ::testing::Test {
protected:
    IsolatedEnvironment environment_;
};

TEST_F(Menus, PopMenuLoadsAsOnePopupOfTheCommandsInOrder) {
    ProgramRun run([] { return 0; });
    // LoadMenu gives the outer menu; the popup with the commands is its item 0.
    HMENU popup = GetSubMenu(LoadMenu(platform::program_instance(), "popmenu"), 0);
    ASSERT_TRUE(popup);
    ASSERT_EQ(GetMenuItemCount(popup), 19);
    // Pairs of position and command id. The positions left out are 1, 3, 6, 10, 14 and 17. Id 0 at
    // position 18 is the real command "E&xit", so an id of 0 does not mark a separator.
    const std::pair<int, UINT> ids[] = {{0, 1}, {2, 11}, {4, 12}, {5, 13}, {7, 5}, {8, 6}, {9, 7},
                                        {11, 2}, {12, 3}, {13, 4}, {15, 31}, {16, 32}, {18, 0}};
    for (auto [position, id] : ids) EXPECT_EQ(GetMenuItemID(popup, position), id) << position;
    EXPECT_EQ(item_text(popup, 0), "&About Horovane ...");
    EXPECT_EQ(item_text(popup, 18), "E&xit");
    EXPECT_TRUE(GetMenuState(popup, 3, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_TRUE(GetMenuState(popup, 31, MF_BYCOMMAND) & MF_GRAYED) << "the hidden items start grayed";
}

TEST_F(Menus, CheckAndEnableReturnThePreviousStateAndMissOnUnknownItems) {
    ProgramRun run([] { return 0; });
    // The name is spelled "popmenu" in the test above: resource names match in any case.
    HMENU popup = GetSubMenu(LoadMenu(platform::program_instance(), "PopMenu"), 0);
    // Each call returns the state from before it, so the second line sees the check mark the first
    // one set.
    EXPECT_EQ(CheckMenuItem(popup, 4, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(CheckMenuItem(popup, 4, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(popup, 31, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_FALSE(GetMenuState(popup, 31, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(CheckMenuItem(popup, 99, MF_BYCOMMAND | MF_CHECKED), -1);
    EXPECT_EQ(EnableMenuItem(popup, 99, MF_BYCOMMAND | MF_GRAYED), -1);
}

TEST_F(Menus, TheSystemMenuHasTheStandardItemsThenAdditionsGreyedByState) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Plain";
    HWND hwnd;
    // The window class and handle live outside the lambda because the run's program has returned
    // by the time the checks use the window.
    PlatformRun run([&] {
        RegisterClass(&wc);
        hwnd = CreateWindow("Plain", "Plain", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        return 0;
    });
    HMENU system = GetSystemMenu(hwnd, FALSE);
    ASSERT_EQ(GetSystemMenu(hwnd, FALSE), system) << "the window keeps one system menu";
    AppendMenu(system, MF_SEPARATOR, 0, nullptr);
    AppendMenu(system, MF_STRING | MF_CHECKED, 4, "Alway on &top");
    // Seven standard items, Restore at 0 to Close at 6, plus the separator and the string just
    // added.
    ASSERT_EQ(GetMenuItemCount(system), 9);
    EXPECT_EQ(GetMenuItemID(system, 0), SC_RESTORE);
    EXPECT_EQ(GetMenuItemID(system, 6), SC_CLOSE);
    EXPECT_TRUE(GetMenuState(system, 4, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED) << "a normal window cannot be restored";
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    // The menu is asked for again before its states are read, since the graying follows the
    // window's state. The handle is the same one, so the result is not needed.
    GetSystemMenu(hwnd, FALSE);
    EXPECT_FALSE(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(system, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(system, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);
}

}  // namespace
