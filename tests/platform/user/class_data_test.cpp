// A window's record is read back only as the type its class made it: asked for as another
// type, or of a window with none, the accessor answers null instead of a cast pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_resources.h"
#include "platform/user/list_box.h"
#include "platform/user/state.h"
#include "platform/win16.h"
#include "tests/support/platform_run.h"
#include "tests/support/private_environment.h"

namespace {

using namespace platform::user;
using testing_support::PlatformRun;
using testing_support::PrivateEnvironment;

// Leaves every message to DefWindowProc and attaches nothing to the window, which makes its class
// the case of a window without a record.
LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// One flag for each record type asked about. At most one is expected to be true for a window, and
// all three stay false where the record is of some further type.
struct Answers {
    bool control = false;
    bool list = false;
    bool dialog = false;
};

// Only compares the accessor's answers with null and reads nothing through them, so it can also be
// asked about a destroyed window or a number that was never a handle.
Answers AskAll(HWND hwnd) {
    return {class_data<ControlData>(hwnd) != nullptr, class_data<ListData>(hwnd) != nullptr,
            class_data<DialogData>(hwnd) != nullptr};
}

TEST(ClassData, EachWindowAnswersOnlyAsTheTypeItsClassKeeps) {
    PrivateEnvironment env;
    struct Row {
        const char* situation;
        Answers asked;
        Answers expected;
    };
    // Lives outside the program function, which fills it by reference, so that the answers can be
    // compared after the run is over.
    std::vector<Row> rows;
    PlatformRun run([&] {
        // The control classes have to exist before the child windows below are created by class
        // name.
        ensure_control_classes();
        WNDCLASS wc;
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "Plain";
        RegisterClass(&wc);
        const HWND owner = CreateWindow("Plain", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                        nullptr, nullptr);
        // For a child window the menu argument carries the control id, hence the cast of a small
        // number to HMENU.
        auto child = [&](const char* cls, DWORD style, int id) {
            return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 100, 60, owner, HMENU(uint16_t(id)),
                                nullptr, nullptr);
        };
        const HWND button = child("BUTTON", BS_PUSHBUTTON, 1);
        const HWND label = child("STATIC", SS_LEFT, 2);
        const HWND edit = child("EDIT", WS_BORDER, 3);
        const HWND list = child("LISTBOX", WS_BORDER, 4);
        const HWND combo = child("COMBOBOX", CBS_DROPDOWNLIST, 5);
        const HWND bar = child("SCROLLBAR", SBS_HORZ, 6);
        // The questions are asked here, while the windows exist, and only the answers are stored.
        // The comparison at the end needs no live window.
        rows = {
            {"a button keeps a control's record", AskAll(button), {true, false, false}},
            {"so does a static", AskAll(label), {true, false, false}},
            {"an edit's record is its own", AskAll(edit), {false, false, false}},
            {"a scroll bar's record is its own", AskAll(bar), {false, false, false}},
            {"a list box keeps a list", AskAll(list), {false, true, false}},
            {"a combo box's record holds a list but is none", AskAll(combo), {false, false, false}},
            {"a window of the program's own class has no record", AskAll(owner), {false, false, false}},
            {"a handle of no window", AskAll(HWND(uint16_t{0x7777})), {false, false, false}},
        };
        // The same handle answered as a control a moment ago, so this row shows that the record
        // goes with the window and not with the handle's value.
        DestroyWindow(button);
        rows.push_back({"a destroyed window", AskAll(button), {false, false, false}});
        // Destroying the owner takes its remaining child windows with it, so they need no calls of
        // their own.
        DestroyWindow(owner);
        return 0;
    });
    ASSERT_TRUE(run.finished());
    // Without this check an unfilled table would let the loop below pass without comparing
    // anything.
    ASSERT_FALSE(rows.empty());
    for (const Row& row : rows) {
        EXPECT_EQ(row.asked.control, row.expected.control) << row.situation;
        EXPECT_EQ(row.asked.list, row.expected.list) << row.situation;
        EXPECT_EQ(row.asked.dialog, row.expected.dialog) << row.situation;
    }
}

TEST(ClassData, ADialogKeepsItsRecordAndItsWordAndItsControlsTheirs) {
    PrivateEnvironment env;
    // The three flags start at the opposite of what is expected, so a program function that stops
    // before the questions fails the test instead of passing by default.
    bool dialog_has_record = false;
    bool dialog_reads_as_control = true;
    bool button_reads_as_dialog = true;
    std::vector<LONG> user_words;
    PlatformRun run([&] {
        platform::DialogResource box;
        box.caption = "box";
        box.style = WS_POPUP | WS_CAPTION;
        box.width = 100;
        box.height = 50;
        platform::DialogItemResource ok;
        ok.class_name = "BUTTON";
        ok.id = IDOK;
        ok.style = WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON;
        ok.width = 40;
        ok.height = 14;
        ok.text = "OK";
        box.items.push_back(ok);
        // The template must be registered under its name before CreateDialog looks that name up.
        platform::register_dialog("RecordBox", box);
        // A modeless dialog: the call returns with the window still open, so its record can be
        // read in the next lines without a message loop.
        const HWND dialog = CreateDialog(platform::program_instance(), "RecordBox", nullptr, nullptr);
        const HWND button = GetDlgItem(dialog, IDOK);
        dialog_has_record = class_data<DialogData>(dialog) != nullptr;
        dialog_reads_as_control = class_data<ControlData>(dialog) != nullptr;
        button_reads_as_dialog = class_data<DialogData>(button) != nullptr;
        // DWL_USER is a word of the dialog's own record: a control has none to keep it in.
        user_words = {SetWindowLong(dialog, DWL_USER, 0x12345), SetWindowLong(dialog, DWL_USER, 0x777),
                      GetWindowLong(dialog, DWL_USER), SetWindowLong(button, DWL_USER, 0x55),
                      GetWindowLong(button, DWL_USER)};
        // The records and words above belong to live windows, so the dialog goes only after all of
        // them have been read.
        DestroyWindow(dialog);
        return 0;
    });
    ASSERT_TRUE(run.finished());
    EXPECT_TRUE(dialog_has_record);
    EXPECT_FALSE(dialog_reads_as_control);
    EXPECT_FALSE(button_reads_as_dialog);
    // The calls in the braces run from left to right, which this result depends on: the first set
    // finds 0, the second finds 0x12345, and the get then finds 0x777. On the button the set
    // answers 0 and the get still reads 0, so 0x55 was not kept.
    EXPECT_EQ(user_words, (std::vector<LONG>{0, 0x12345, 0x777, 0, 0}))
        << "each set answers the word before it; a control keeps none";
}

}  // namespace
