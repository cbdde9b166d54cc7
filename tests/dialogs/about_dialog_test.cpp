// The About box: what it shows, and how its OK counts for the hidden menu gate.
#include "tests/dialogs/clock_dialogs.h"

#include <algorithm>

#include "platform/user/dialog.h"
#include "res/resources.h"

namespace {

using clock_dialogs::ClockDialogs;

// Opens the About box from the clock's menu, closes it in different ways and compares the outcome
// with clockState.aboutCount, which lives on between openings. The fixture's open() proves by the
// caption that the right box came up, and texts() gathers what its controls say.
class AboutDialog : public ClockDialogs {
protected:
    // Returns void because gtest's ASSERT macros can only be used in a void function.
    void open() {
        open_from_menu('A');
        ASSERT_TRUE(dialog());
        char caption[64];
        GetWindowText(dialog(), caption, sizeof caption);
        ASSERT_STREQ(caption, "About - Horovane");
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (HWND c : platform::user::dialog_controls(dialog())) {
            char text[128];
            GetWindowText(c, text, sizeof text);
            out.push_back(text);
        }
        return out;
    }
};

TEST_F(AboutDialog, OnlyOKCountsAndFiveOfThemComeRoundAgain) {
    struct Step {
        const char* how;
        int16_t count_after;
    };
    // Enter counts like OK, while Esc and the close box leave the count alone. The fifth
    // confirmation wraps 4 round to 0.
    const Step steps[] = {
        {"OK", 1}, {"OK", 2}, {"Esc", 2}, {"close box", 2}, {"Enter", 3}, {"OK", 4}, {"OK", 0},
    };
    ASSERT_EQ(clockState.aboutCount, 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.how);
        open();
        close_by(s.how);
        EXPECT_FALSE(dialog());
        EXPECT_EQ(clockState.aboutCount, s.count_after);
    }
    EXPECT_EQ(settings_text(), "") << "the count is never stored";
}

TEST_F(AboutDialog, ShowsTheNameTheVersionTheCreditsAndBothIcons) {
    open();
    RECT r;
    GetClientRect(dialog(), &r);
    // A client rectangle starts at 0, 0, so right and bottom are its size: 157 by 66 dialog units
    // at two pixels each, 314 by 132.
    EXPECT_EQ(r.right, 157 * 2);
    EXPECT_EQ(r.bottom, 66 * 2);
    int icons = 0;
    for (HWND c : platform::user::dialog_controls(dialog())) {
        if (SendMessage(c, STM_GETICON, 0, 0)) ++icons;
    }
    EXPECT_EQ(icons, 2);
    const std::vector<std::string> shown = texts();
    for (const char* text : {"Horovane", ABOUT_CREDITS_LINE_1, ABOUT_CREDITS_LINE_2}) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
    }
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::string("Version ") + HOROVANE_VERSION), shown.end());
    EXPECT_TRUE(matches_golden("about_dialog"));
    tap(VK_ESCAPE);
}

}  // namespace
