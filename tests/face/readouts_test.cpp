// The readouts drawn by the running clock, and the minimised window's title.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "clock/state.h"
#include "face/readouts.h"
#include "platform/runtime.h"
#include "tests/support/program_run.h"

namespace {

using testing_support::IsolatedEnvironment;
using testing_support::ProgramRun;

// Looks the window up anew on each call, so it follows whichever run is alive; there must be one.
HWND clock_window() { return platform::top_level_windows().front(); }
int run_minimised() { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWMINIMIZED); }

std::string title(ProgramRun& run) { return run.host().window_info(run.main_host_window()).title; }

void write_win_ini(const IsolatedEnvironment& environment, const std::string& text) {
    std::filesystem::create_directories(environment.settings_directory());
    std::ofstream(environment.settings_directory() + "/WIN.INI") << text;
}

TEST(IconTitle, AMinimisedClockCarriesTheTimeLineAndWrapsWhenAsked) {
    struct Case {
        const char* win_ini;
        const char* expected;
    };
    // The title is the name followed by the time line, whose leading space separates them. With
    // IconTitleWrap=1 a line break takes the place of that space. iTime=1 selects 24 hours, which
    // drops the PM.
    for (const Case& c : {Case{"", "Horovane PM 12:00 "}, Case{"[Desktop]\nIconTitleWrap=1\n", "Horovane\nPM 12:00 "},
                          Case{"[intl]\niTime=1\n", "Horovane 12:00 "}}) {
        SCOPED_TRACE(c.expected);
        // A new environment for each case keeps one WIN.INI from reaching the next. It is declared
        // before the run, so it is destroyed after it.
        IsolatedEnvironment environment;
        write_win_ini(environment, c.win_ini);
        ProgramRun run(run_minimised);
        EXPECT_EQ(title(run), c.expected);
    }
}

TEST(IconTitle, ACountdownTakesTheTitleEverySecond) {
    IsolatedEnvironment environment;
    ProgramRun run(run_minimised);
    clockState.timerLeft = 125;
    // One second passes before the title is read, so 126 - 1 = 125 seconds remain, shown as 2:05.
    clockState.timerEnd = clockState.clockTime + 126;  // the countdown follows its end time
    run.advance_seconds(1);
    EXPECT_EQ(title(run), "Horovane Timer 2:05 ");
}

TEST(IconTitle, TheTitleNeverOverrunsItsThirtySixBytes) {
    IsolatedEnvironment environment;
    ProgramRun run(run_minimised);
    SetIconTitle(clock_window(), " a readout far longer than the title can ever hold ");
    run.settle();
    // The name takes 8 characters, which leaves 27 for the readout, so the cut falls just after
    // the space that follows "than".
    EXPECT_EQ(title(run), "Horovane a readout far longer than ") << "35 characters and the terminator";
}

}  // namespace
