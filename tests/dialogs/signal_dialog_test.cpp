// The signal dialog driven as a user would: its boxes and patterns in a working copy that OK
// copies back and writes, the test buttons playing what the fields show, Cancel discarding
// even a browsed sound.
#include "tests/dialogs/sound_dialogs.h"
#include "res/ids.h"

namespace {

using sound_dialogs::heard;
using sound_dialogs::SoundDialogs;

using namespace signal_ids;

constexpr int SIGNAL_ON = SIGNAL_ON_BOX, HALF_HOUR = HALF_HOUR_BOX;
// The pattern buttons have consecutive ids in the order of signalN, so ONCE + signalN is the
// checked one, from 103 for 0 to 106 for 3.
constexpr int ONCE = ONCE_PATTERN, FROM_3_BEFORE_A = EARLY_PATTERN;
constexpr int PATH_A = SOUND_A_FIELD, PATH_B = SOUND_B_FIELD;

class SignalDialog : public SoundDialogs {
protected:
    void SetUp() override {
        // The base starts the clock, so the values below go straight into the running program's
        // state. The settings file stays empty, which the cancel test relies on.
        SoundDialogs::SetUp();
        clockState.signalOn = 1;
        clockState.signalN = 2;
        clockState.signalOn30 = 0;
        std::strcpy(clockState.signalWav, "/a.wav");
        std::strcpy(clockState.signalWav3, "/b.wav");
    }
    // A failed ASSERT here returns only from open(), not from the test that called it.
    void open() {
        open_from_menu('S');
        ASSERT_TRUE(dialog());
        ASSERT_EQ(caption(dialog()), "Horovane - Signal");
    }
};

TEST_F(SignalDialog, OpensOnTheSettingsAndOKCopiesTheWorkingValuesBack) {
    open();
    EXPECT_TRUE(checked(SIGNAL_ON));
    EXPECT_FALSE(checked(HALF_HOUR));
    // signalN was seeded with 2, so 103 + 2 = 105 is the one button checked.
    for (int id = 103; id <= 106; ++id) EXPECT_EQ(checked(id), id == 105) << id;
    EXPECT_EQ(text(PATH_A), "/a.wav");
    EXPECT_EQ(text(PATH_B), "/b.wav");
    EXPECT_TRUE(matches_golden("signal_dialog"));

    click(SIGNAL_ON);
    click(HALF_HOUR);
    EXPECT_FALSE(checked(SIGNAL_ON));
    EXPECT_TRUE(checked(HALF_HOUR));
    click(FROM_3_BEFORE_A);
    // The focus is still in this field when OK is clicked, so the typed text must be saved without
    // the field being left first.
    type_into(PATH_B, "/typed-b.wav");
    EXPECT_EQ(clockState.signalOn, 1) << "nothing changes before OK";
    EXPECT_STREQ(clockState.signalWav3, "/b.wav");
    click(IDOK);
    EXPECT_FALSE(dialog());
    EXPECT_EQ(clockState.signalOn, 0) << "only the switch went off";
    EXPECT_EQ(clockState.signalN, 3);
    EXPECT_EQ(clockState.signalOn30, 1);
    EXPECT_STREQ(clockState.signalWav, "/a.wav");
    EXPECT_STREQ(clockState.signalWav3, "/typed-b.wav");
    const std::string written = settings_text();
    // The line end in each text makes the whole value match: "SignalN=3" alone would also be found
    // in a longer number.
    for (const char* line : {"SignalON=0\n", "SignalN=3\n", "SignalON30=1\n", "SignalWAV3=/typed-b.wav\n"}) {
        EXPECT_NE(written.find(line), std::string::npos) << line << written;
    }
}

TEST_F(SignalDialog, EachBoxOpensInEitherStateAndAClickTurnsItOver) {
    struct Case {
        int16_t on, pattern, half_hour;  // the settings when the dialog opens
    };
    // The two cases start each box once on and once off, and take the first and the last pattern.
    // The second ends with SignalON30=0, so its OK must replace the 1 that the first one wrote.
    const Case cases[] = {{1, 0, 0}, {0, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.on) + std::to_string(c.pattern) + std::to_string(c.half_hour));
        clockState.signalOn = c.on;
        clockState.signalN = c.pattern;
        clockState.signalOn30 = c.half_hour;
        open();
        EXPECT_EQ(checked(SIGNAL_ON), c.on == 1);
        EXPECT_EQ(checked(HALF_HOUR), c.half_hour == 1) << "shown from the setting";
        for (int id = ONCE; id <= FROM_3_BEFORE_A; ++id) EXPECT_EQ(checked(id), id == ONCE + c.pattern) << id;
        click(SIGNAL_ON);
        click(HALF_HOUR);
        EXPECT_EQ(checked(SIGNAL_ON), c.on == 0);
        EXPECT_EQ(checked(HALF_HOUR), c.half_hour == 0);
        click(IDOK);
        EXPECT_EQ(clockState.signalOn, 1 - c.on);
        EXPECT_EQ(clockState.signalOn30, 1 - c.half_hour);
        EXPECT_EQ(clockState.signalN, c.pattern);
        EXPECT_NE(settings_text().find("SignalON30=" + std::to_string(1 - c.half_hour) + "\n"), std::string::npos);
    }
}

TEST_F(SignalDialog, EachBrowseFillsItsOwnSoundAndLeavesTheOther) {
    struct Case {
        int browse, field, other;
        const char* caption;
        const char* chosen;
    };
    const Case cases[] = {
        {BROWSE_A, PATH_A, PATH_B, "Horovane - Signal [A] WAV Sound", "bell"},
        {BROWSE_B, PATH_B, PATH_A, "Horovane - Signal [B] WAV Sound", "gong"},
    };
    // This also makes the folder current, so the Open dialog finds the files by their bare names.
    const std::string folder = sound_folder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // OK in the previous pass stored a browsed path, so both sounds are put back for the next
        // one.
        std::strcpy(clockState.signalWav, "/a.wav");
        std::strcpy(clockState.signalWav3, "/b.wav");
        open();
        const HWND signal = dialog();
        const std::string other = text(c.other);
        click(c.browse);
        EXPECT_EQ(caption(dialog()), c.caption);
        choose_in_open_dialog(c.chosen);
        // The same handle in front again shows that the Open dialog has closed and the signal
        // dialog was not recreated.
        ASSERT_EQ(dialog(), signal);
        const std::string path = folder + "/" + c.chosen + ".wav";
        EXPECT_EQ(text(c.field), path);
        EXPECT_EQ(text(c.other), other);
        // The test button is clicked before OK, so the path it plays can come only from the field,
        // not from the setting.
        click(c.browse == BROWSE_A ? TEST_A : TEST_B);
        click(IDOK);
        EXPECT_EQ(c.field == PATH_A ? clockState.signalWav : clockState.signalWav3, path);
        EXPECT_EQ(c.field == PATH_A ? clockState.signalWav3 : clockState.signalWav, other);
    }
    // The 3 after each path is the flags LogSound received, SND_ASYNC (1) plus SND_NODEFAULT (2).
    EXPECT_EQ(heard, (std::vector<std::string>{folder + "/bell.wav/3", folder + "/gong.wav/3"}));
}

TEST_F(SignalDialog, EachPathFieldTakesAPathsWorthAndKeepsAllButTheZerosByte) {
    // Five characters more than the field takes: it shows 260, and 259 are stored, with the
    // terminating zero as the 260th byte.
    const std::string typed(265, 'p');
    for (int field : {PATH_A, PATH_B}) {
        SCOPED_TRACE(field);
        open();
        type_into(field, typed);
        EXPECT_EQ(text(field), typed.substr(0, 260));
        click(IDOK);
        EXPECT_EQ(std::string(field == PATH_A ? clockState.signalWav : clockState.signalWav3), typed.substr(0, 259));
    }
}

TEST_F(SignalDialog, TheTestButtonsPlayWhatTheFieldsShowNow) {
    open();
    type_into(PATH_A, "/unconfirmed.wav");
    click(TEST_A);
    click(TEST_B);
    // The field still showed the stored path for the click before, so the second and third sounds
    // differ only by this emptying. LogSound records a null path and an empty one alike, as "/3".
    type_into(PATH_B, "");
    click(TEST_B);
    EXPECT_EQ(heard, (std::vector<std::string>{"/unconfirmed.wav/3", "/b.wav/3", "/3"}))
        << "asynchronous, no default sound; an empty path is the silent one";
    tap(VK_ESCAPE);
    EXPECT_STREQ(clockState.signalWav, "/a.wav");
}

TEST_F(SignalDialog, CancelAfterBrowsingLeavesBothSoundsAsTheyWere) {
    const std::string folder = sound_folder();
    const char* const ways[] = {"Cancel", "Esc", "close box"};
    // The settings are seeded once for the whole test, so each way of closing must restore them
    // fully or the next pass starts from wrong values.
    for (const std::string how : ways) {
        SCOPED_TRACE(how);
        open();
        const HWND signal = dialog();
        click(BROWSE_A);
        EXPECT_EQ(caption(dialog()), "Horovane - Signal [A] WAV Sound");
        choose_in_open_dialog("bell");
        ASSERT_EQ(dialog(), signal);
        EXPECT_EQ(text(PATH_A), folder + "/bell.wav");
        click(BROWSE_B);
        EXPECT_EQ(caption(dialog()), "Horovane - Signal [B] WAV Sound");
        // Esc reaches only the Open dialog in front; the signal dialog stays open, and its field
        // can be read next.
        tap(VK_ESCAPE);
        EXPECT_EQ(text(PATH_B), "/b.wav") << "a cancelled browse changes nothing";
        click(SIGNAL_ON);
        close_by(how);
        EXPECT_FALSE(dialog());
        EXPECT_STREQ(clockState.signalWav, "/a.wav");
        EXPECT_STREQ(clockState.signalWav3, "/b.wav");
        EXPECT_EQ(clockState.signalOn, 1);
        EXPECT_EQ(settings_text(), "");
    }
}

TEST_F(SignalDialog, TheOpenDialogIsTiledLikeTheClocksDialogs) {
    // The path is drawn in the picture, so a folder that changed from run to run would never match
    // the golden.
    sound_folder("/tmp/horovane-signal-look");
    open();
    const HWND signal = dialog();
    click(BROWSE_B);
    ASSERT_EQ(caption(dialog()), "Horovane - Signal [B] WAV Sound");
    // Three windows are open, so they are listed back to front; the default would leave out the
    // signal dialog in the middle.
    EXPECT_TRUE(matches_golden("signal_open_dialog", {clock(), signal, dialog()}));
    // The first Esc closes the Open dialog, the second the signal dialog beneath it.
    tap(VK_ESCAPE);
    tap(VK_ESCAPE);
    // The folder is still the current directory, so the test steps out of it before deleting it.
    std::filesystem::current_path(saved_cwd_);
    std::filesystem::remove_all("/tmp/horovane-signal-look");
}

}  // namespace
