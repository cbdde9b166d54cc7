// Whole-clock runs for the signals, alarms and countdown: a settings file written first,
// the clock started at a chosen second of 2026-06-17 (UTC), and every sound it plays logged
// with the clock's time and the number of windows on the screen at that moment.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "clock/state.h"
#include "events/sound.h"
#include "platform/runtime.h"
#include "platform/user/dialog.h"
#include "tests/support/program_run.h"

namespace clock_events {

struct Play {
    std::string wav;
    std::string at;      // the clock's time, HH:MM:SS
    size_t windows = 0;  // top-level windows when it started: 1 is the clock alone
};
inline std::vector<Play> plays;

inline std::string ClockTimeText(int32_t seconds) {
    const time_t t = seconds;
    tm fields{};
    gmtime_r(&t, &fields);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", fields.tm_hour, fields.tm_min, fields.tm_sec);
    return text;
}

inline BOOL LogPlay(LPCSTR path, UINT) {
    plays.push_back({path ? path : "", ClockTimeText(clockState.clockTime), platform::top_level_windows().size()});
    return TRUE;
}

// Seconds since 1970 of a time of day on Wednesday 2026-06-17 UTC.
constexpr int32_t At(int hour, int minute, int second) {
    return 1781697600 + (hour - 12) * 3600 + minute * 60 + second;
}

class ClockEvents : public ::testing::Test {
protected:
    void SetUp() override {
        plays.clear();
        PlaySoundFile = LogPlay;
    }
    void TearDown() override {
        run_.reset();
        PlaySoundFile = sndPlaySound;
    }

    // A wound spring that has just been saved, so the clock runs from the start; then the
    // lines of the ALARM section.
    // defTime: the clock's offset from the computer's time.
    void WriteSettings(int32_t start, const std::string& alarm_lines, int32_t neji = 100000, int32_t defTime = 0) {
        std::filesystem::create_directories(environment_.settings_directory());
        std::ofstream out(environment_.settings_directory() + "/RURUDORO.INI");
        out << "[RurUdoro]\nNeji=" << neji << "\nEndTime=" << start + defTime << "\nDefTime=" << defTime
            << "\n[ALARM]\n" << alarm_lines;
    }

    // Starts the clock half-way through the second start (of the computer's clock, which may
    // lie past 32 bits).
    void Start(int64_t start) {
        run_ = std::make_unique<testing_support::ProgramRun>(
            [] { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); },
            start * 1000000 + 500000);
    }

    testing_support::ProgramRun& run() { return *run_; }

    // The windows other than the clock's, front first, by caption.
    static std::vector<std::string> BoxCaptions() {
        std::vector<std::string> out;
        auto windows = platform::top_level_windows();
        for (size_t i = 0; i + 1 < windows.size(); ++i) {
            char caption[64];
            GetWindowText(windows[i], caption, sizeof caption);
            out.push_back(caption);
        }
        return out;
    }

    // The text of the message box in front.
    static std::string FrontBoxText() {
        char text[256] = "";
        GetDlgItemText(platform::top_level_windows().front(), platform::user::MESSAGE_BOX_TEXT_ID, text, sizeof text);
        return text;
    }

    static void PressEnter(testing_support::ProgramRun& run) {
        platform::host::Event e;
        e.virtual_key = VK_RETURN;
        e.kind = platform::host::EventKind::key_down;
        run.host().inject(e);
        e.kind = platform::host::EventKind::key_up;
        run.host().inject(e);
        run.settle();
    }

    testing_support::IsolatedEnvironment environment_;
    std::unique_ptr<testing_support::ProgramRun> run_;
};

inline std::vector<std::string> PlayList() {
    std::vector<std::string> out;
    for (const Play& p : plays) out.push_back(p.wav + "@" + p.at);
    return out;
}

}  // namespace clock_events
