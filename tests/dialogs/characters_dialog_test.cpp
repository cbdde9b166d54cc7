// The characters dialog driven as a user would: its boxes and radio buttons repaint the clock
// at once, OK keeps the choices without writing them, Cancel, Esc and the close box put the
// old ones back.
#include "tests/dialogs/clock_dialogs.h"
#include "res/ids.h"

namespace {

using clock_dialogs::ClockDialogs;

using namespace characters_ids;

constexpr int UNDERLINE = UNDERLINE_BOX, ITALIC = ITALIC_BOX, BOLD = BOLD_BOX;

class CharactersDialog : public ClockDialogs {
protected:
    void open() {
        open_from_menu('R');
        ASSERT_TRUE(dialog());
        char caption[64];
        GetWindowText(dialog(), caption, sizeof caption);
        ASSERT_STREQ(caption, "Horovane - Characters");
    }
    // The clock's client pixels as the screen shows them.
    std::vector<uint32_t> clock_face() {
        int width = 0, height = 0;
        return run().host().read_pixels(dialog_test::HostWindowOf(run(), clock()), &width, &height);
    }
    bool checked(int id) { return IsDlgButtonChecked(dialog(), id) != 0; }
};

TEST_F(CharactersDialog, OpensWithTheClocksChoicesChecked) {
    clockState.underline = 1;
    clockState.bold = 0;
    clockState.italic = 1;
    clockState.dateStyle = 3;
    clockState.timeStyle = 4;
    InvalidateRect(clock(), nullptr, TRUE);
    run().settle();
    open();
    EXPECT_TRUE(checked(UNDERLINE));
    EXPECT_TRUE(checked(ITALIC));
    EXPECT_FALSE(checked(BOLD));
    for (int id = FIRST_DATE_STYLE; id <= LAST_DATE_STYLE; ++id) EXPECT_EQ(checked(id), id == DATE_D_M_Y) << id;
    for (int id = FIRST_TIME_STYLE; id <= LAST_TIME_STYLE; ++id) EXPECT_EQ(checked(id), id == TIME_24_HOURS) << id;
    EXPECT_TRUE(matches_golden("characters_dialog"));
    // A checked box turns off, and Esc turns it on again.
    click(ITALIC);
    click(UNDERLINE);
    EXPECT_FALSE(checked(ITALIC));
    EXPECT_EQ(clockState.italic, 0);
    EXPECT_EQ(clockState.underline, 0);
    EXPECT_EQ(clockState.bold, 0);
    tap(VK_ESCAPE);
    EXPECT_EQ(clockState.italic, 1);
    EXPECT_EQ(clockState.underline, 1);
}

TEST_F(CharactersDialog, EachChoiceShowsAtOnceAndCancelBringsTheOldFaceBack) {
    const char* const ways[] = {"Cancel", "Esc", "close box"};
    for (const std::string how : ways) {
        SCOPED_TRACE(how);
        const std::vector<uint32_t> before = clock_face();
        const int16_t date = clockState.dateStyle, time = clockState.timeStyle;
        open();
        const std::vector<uint32_t> upright = clock_face();
        click(ITALIC);
        EXPECT_EQ(clockState.italic, 1);
        EXPECT_TRUE(checked(ITALIC));
        const std::vector<uint32_t> slanted = clock_face();
        EXPECT_NE(slanted, upright) << "the text slanted at once";
        click(DATE_NOT_SHOWN);
        EXPECT_EQ(clockState.dateStyle, 0);
        EXPECT_TRUE(checked(DATE_NOT_SHOWN));
        EXPECT_NE(clock_face(), slanted) << "the date line went at once";
        click(TIME_NOT_SHOWN);
        click(BOLD);
        click(UNDERLINE);
        EXPECT_EQ(clockState.timeStyle, 0);
        EXPECT_EQ(clockState.bold, 1);
        EXPECT_EQ(clockState.underline, 1);
        close_by(how);
        EXPECT_FALSE(dialog());
        EXPECT_EQ(clockState.dateStyle, date);
        EXPECT_EQ(clockState.timeStyle, time);
        EXPECT_EQ(clockState.bold, 0);
        EXPECT_EQ(clockState.underline, 0);
        EXPECT_EQ(clockState.italic, 0);
        EXPECT_EQ(clock_face(), before) << "the old face at once";
    }
}

TEST_F(CharactersDialog, BoldTwiceAndOKLeavesItAsItWasAndWritesNothing) {
    open();
    click(BOLD);
    EXPECT_TRUE(checked(BOLD));
    click(BOLD);
    EXPECT_FALSE(checked(BOLD));
    click(TIME_24_HOURS);
    click(IDOK);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(clockState.bold, 0);
    EXPECT_EQ(clockState.timeStyle, 4) << "OK keeps the choices";
    // A missing settings file reads as an empty string, just as an empty one does.
    EXPECT_EQ(settings_text(), "") << "written only with the window settings, later";
}

}  // namespace
