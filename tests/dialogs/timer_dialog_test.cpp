// The timer dialog driven as a user would: the quick buttons, the minutes field clamped only
// when it is left, Stop only for a countdown that ran when the dialog opened, Start while
// stopped, and what Cancel and Stop leave.
#include "tests/dialogs/sound_dialogs.h"
#include "res/ids.h"

namespace {

using sound_dialogs::heard;
using sound_dialogs::SoundDialogs;

using namespace timer_ids;

// Drives the timer dialog with clicks and keys, then checks what it left in clockState, in the
// settings text and in the list of sounds heard. State that matters to a case is put into
// clockState before open(), because the dialog fills its fields and decides about Stop from it
// while opening. dialog() follows whichever dialog is current, so the browse test keeps handles to
// tell the timer dialog, the Open dialog and the question apart. A dialog must be closed before
// the next table row opens its own.
constexpr int MINUTES = MINUTES_FIELD, START = START_BUTTON, STOP = STOP_BUTTON, PATH = PATH_FIELD;
constexpr int BROWSE = BROWSE_BUTTON, TEST = TEST_BUTTON;

class TimerDialog : public SoundDialogs {
protected:
    // Must return void, as the ASSERT macros need. The caption check makes sure that the menu key
    // reached this dialog and not another one.
    void open() {
        open_from_menu('T');
        ASSERT_TRUE(dialog());
        ASSERT_EQ(caption(dialog()), "Horovane - Timer");
    }
};

// Three results are told apart here: the seconds left, the minutes of this run, and the stored
// default. A quick button changes the first two only: with 3 in the field, the ten-minute button
// gives 600 and 10 but still writes TimerTime=3.
TEST_F(TimerDialog, StartsAndStoresAsTheButtonsSay) {
    struct Case {
        const char* situation;
        int16_t timerLeft;      // when the dialog opens
        int16_t timerTime;      // the default minutes when the dialog opens
        const char* typed;      // into the minutes field, then left; null: untouched
        int button;
        int16_t left;           // timerLeft afterwards
        int16_t minutes;        // timerMinutes afterwards
        const char* stored;     // TimerTime written
    };
    const Case cases[] = {
        {"the field at 3 and 1&0min: ten minutes, the default stays 3", TIMER_IDLE, 3, nullptr, QUICK_10, 600, 10, "3"},
        {"&1min while a countdown runs starts it again", 1234, 3, nullptr, QUICK_1, 60, 1, "3"},
        {"&3min", TIMER_IDLE, 3, nullptr, QUICK_1 + 1, 180, 3, "3"},
        {"&5min", TIMER_IDLE, 3, nullptr, QUICK_1 + 2, 300, 5, "3"},
        {"99 minutes is within the running range", TIMER_IDLE, 3, "99", START, 5940, 99, "99"},
        {"150 left becomes 99", TIMER_IDLE, 3, "150", START, 5940, 99, "99"},
        {"0 left becomes 1", TIMER_IDLE, 3, "0", START, 60, 1, "1"},
        {"Start while stopped starts nothing but still stores", TIMER_STOPPED, 3, "7", START, TIMER_STOPPED, 7, "7"},
        {"OK alone starts nothing", TIMER_IDLE, 3, "8", IDOK, TIMER_IDLE, 0, "8"},
        // The field's own notification reads its text back as an unsigned number: not one.
        {"a negative default shows with its sign, OK keeps what the field reads", TIMER_IDLE, -5, nullptr, IDOK,
         TIMER_IDLE, 0, "0"},
        {"a negative default, Start: a minute, no less", TIMER_IDLE, -5, nullptr, START, 60, 1, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        clockState.timerTime = c.timerTime;
        // Reset for each row, so that the 0 expected after a plain OK can't be a value left by the
        // row before.
        clockState.timerMinutes = 0;
        clockState.timerLeft = c.timerLeft;
        open();
        EXPECT_EQ(text(MINUTES), std::to_string(c.timerTime));
        // Untouched rows never leave the field, so its clamp doesn't run. That is how a default of
        // -5 can store 0 while Start still runs one minute.
        if (c.typed) {
            type_into(MINUTES, c.typed);
            leave_field();
        }
        click(c.button);
        EXPECT_FALSE(dialog()) << "every start closes the dialog";
        EXPECT_EQ(clockState.timerLeft, c.left);
        EXPECT_EQ(clockState.timerMinutes, c.minutes);
        // The longest start is 99 * 60 = 5940 seconds, so a larger expected value is a state such
        // as idle or stopped, which has no end time to compare.
        if (c.left <= 6000) {
            EXPECT_EQ(clockState.timerEnd, clockState.clockTime + c.left);
        }
        // The newline ends the match, so that an expected 9 would not be found in 99.
        EXPECT_NE(settings_text().find(std::string("TimerTime=") + c.stored + "\n"), std::string::npos)
            << settings_text();
    }
}

TEST_F(TimerDialog, TheFieldIsClampedOnlyWhenItIsLeft) {
    open();
    type_into(MINUTES, "150");
    EXPECT_EQ(text(MINUTES), "150") << "no clamp while typing";
    leave_field();
    EXPECT_EQ(text(MINUTES), "99");
    type_into(MINUTES, "0");
    leave_field();
    EXPECT_EQ(text(MINUTES), "1");
    // The field already holds 1 here; the x is read as 0 and then raised to the lower limit like
    // the 0 before it.
    type_into(MINUTES, "x");
    leave_field();
    EXPECT_EQ(text(MINUTES), "1") << "not a number reads as 0";
    tap(VK_ESCAPE);
}

TEST_F(TimerDialog, StopIsOnlyForARunningCountdownAndDiscardsTheDialog) {
    struct Case {
        int16_t timerLeft;  // when the dialog opens
        bool stop;          // "Sto&p" enabled
    };
    // The limit itself still counts as running and one more does not; a countdown with 0 seconds
    // left can still be stopped.
    const Case cases[] = {
        {TIMER_IDLE, false}, {TIMER_STOPPED, false}, {TIMER_RINGING, false}, {TIMER_RUNNING_MAX + 1, false},
        {TIMER_RUNNING_MAX, true}, {1, true}, {0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timerLeft);
        clockState.timerLeft = c.timerLeft;
        // The end is kept in step with the seconds left, so that both describe the same countdown
        // while the dialog is open.
        clockState.timerEnd = clockState.clockTime + (c.timerLeft <= TIMER_RUNNING_MAX ? c.timerLeft : 0);
        open();
        EXPECT_EQ(IsWindowEnabled(item(STOP)) != 0, c.stop);
        tap(VK_ESCAPE);
        ASSERT_FALSE(dialog());
    }

    // The second half stops a real countdown after the path was edited, to show that the edit is
    // dropped along with the countdown.
    std::strcpy(clockState.timerWav, "/old.wav");
    clockState.timerLeft = 300;
    clockState.timerEnd = clockState.clockTime + 300;
    open();
    EXPECT_TRUE(IsWindowEnabled(item(STOP)));
    type_into(PATH, "/new.wav");
    click(STOP);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(clockState.timerLeft, TIMER_STOPPED);
    EXPECT_STREQ(clockState.timerWav, "/old.wav") << "Stop stores nothing";
    // Still empty after the whole test, so the dialogs closed with Esc in the loop wrote nothing
    // either.
    EXPECT_EQ(settings_text(), "");
}

TEST_F(TimerDialog, CancelLeavesACountdownRunningAndTestPlaysWhatTheFieldShows) {
    std::strcpy(clockState.timerWav, "/old.wav");
    clockState.timerLeft = 300;
    clockState.timerEnd = clockState.clockTime + 300;
    const int32_t end = clockState.timerEnd;
    const int16_t minutes = clockState.timerTime;
    open();
    type_into(PATH, "/typed.wav");
    click(TEST);
    // The typed path is heard although clockState still holds /old.wav: Test reads the field and
    // needs no OK first.
    EXPECT_EQ(heard, (std::vector<std::string>{"/typed.wav/3"}));
    type_into(MINUTES, "42");
    click(IDCANCEL);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(clockState.timerEnd, end);
    // The countdown may lose seconds while the dialog is open, so the seconds left are checked as
    // a range and only the end time exactly.
    EXPECT_GT(clockState.timerLeft, 0);
    EXPECT_LE(clockState.timerLeft, 300);
    EXPECT_STREQ(clockState.timerWav, "/old.wav");
    EXPECT_EQ(clockState.timerTime, minutes);
}

TEST_F(TimerDialog, BrowseFillsTheFieldAndACancelledBrowseChangesNothing) {
    const std::string folder = sound_folder();
    // Gives the file list something to leave out; without it the check for sounds only would prove
    // little.
    std::ofstream(folder + "/notes.txt") << "not a sound";
    std::strcpy(clockState.timerWav, "/old.wav");
    open();
    const HWND timer = dialog();
    click(BROWSE);
    ASSERT_NE(dialog(), timer);
    EXPECT_EQ(caption(dialog()), "Horovane - Timer WAV Sound");
    EXPECT_EQ(GetParent(dialog()), timer);
    std::vector<std::string> files;
    const HWND list = item(lst1);
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
        char name[64] = {};
        // LB_GETTEXT takes its buffer through LPARAM, here as a token, so this object has to
        // outlive the SendMessage call.
        ScopedFarPointer buffer(name);
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), buffer.token());
        files.push_back(name);
    }
    EXPECT_EQ(files, (std::vector<std::string>{"bell.wav", "gong.wav"})) << "only the sounds";
    EXPECT_FALSE(item(chx1)) << "no read-only box";
    tap(VK_ESCAPE);
    ASSERT_EQ(dialog(), timer);
    EXPECT_EQ(text(PATH), "/old.wav") << "a cancelled browse changes nothing";

    click(BROWSE);
    // Typed without an extension; the path that comes back ends in .wav, and so does that of the
    // new file further down.
    choose_in_open_dialog("gong");
    ASSERT_EQ(dialog(), timer);
    EXPECT_EQ(text(PATH), folder + "/gong.wav");
    click(TEST);

    // A name of no file is a question first; No goes back to the Open dialog, Yes takes it.
    click(BROWSE);
    const HWND open_dialog = dialog();
    choose_in_open_dialog("new");
    ASSERT_NE(dialog(), open_dialog) << "asked before a new file is taken";
    EXPECT_EQ(caption(dialog()), "Horovane - Timer WAV Sound");
    click(IDNO);
    ASSERT_EQ(dialog(), open_dialog);
    // After No the Open dialog still holds the typed name, so Enter alone brings the question up
    // again.
    tap(VK_RETURN);
    ASSERT_NE(dialog(), open_dialog);
    click(IDYES);
    ASSERT_EQ(dialog(), timer);
    EXPECT_EQ(text(PATH), folder + "/new.wav");

    click(IDOK);
    EXPECT_STREQ(clockState.timerWav, (folder + "/new.wav").c_str());
    // Test was clicked once, on gong.wav. The single entry also shows that browsing, choosing and
    // OK play nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{folder + "/gong.wav/3"}));
}

TEST_F(TimerDialog, ThePathFieldTakesAPathsWorthAndKeepsAllButTheZerosByte) {
    open();
    // Longer than both limits: of 265 characters the field takes 260, and clockState keeps 259
    // plus the terminating zero, 260 bytes in all.
    const std::string typed(265, 'p');
    type_into(PATH, typed);
    EXPECT_EQ(text(PATH), typed.substr(0, 260));
    click(IDOK);
    EXPECT_EQ(std::string(clockState.timerWav), typed.substr(0, 259));
}

TEST_F(TimerDialog, LooksLikeTheClocksDialogs) {
    // Minutes and path are fixed because both show in the picture that is compared.
    clockState.timerTime = 5;
    std::strcpy(clockState.timerWav, "/usr/share/sounds/timer.wav");
    open();
    EXPECT_TRUE(matches_golden("timer_dialog"));
    tap(VK_ESCAPE);
}

}  // namespace
