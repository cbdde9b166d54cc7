// Saves that are killed, that fail, and that run in two processes at once.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "clock/state.h"
#include "settings/settings.h"
#include "tests/settings/settings_fixture.h"
#include "tests/settings/settings_state.h"

namespace {

class SettingsCrashTest : public SettingsDirTest {
protected:
    void SetUp() override {
        SettingsDirTest::SetUp();
        saved_ = clockState;
        clockState = ClockState{};
        PinComputerTime(1710506096);
    }
    void TearDown() override {
        clockState = saved_;
        SettingsDirTest::TearDown();
    }

    static void SaveRound(int round) {
        FillEveryField(clockState, round);
        SaveWindowSettings();
        SaveAlarmSettings();
    }

    // Loads the file and checks that each section is complete and written by one round;
    // gives the rounds of the two sections.
    static std::pair<int, int> LoadRounds() {
        EXPECT_EQ(SectionKeys("RurUdoro"), WindowKeys());
        EXPECT_EQ(SectionKeys("ALARM"), AlarmKeys());
        clockState = ClockState{};
        LoadWindowSettings();
        LoadAlarmSettings();
        const int window_round = (clockState.neji - 1) / 1000;
        const int alarm_round = clockState.timerTime - 10;
        ClockState expected;
        FillEveryField(expected, window_round);
        ClockState alarm_part;
        FillEveryField(alarm_part, alarm_round);
        // Take the ALARM fields from the alarm section's round.
        expected.signalOn = alarm_part.signalOn;
        expected.signalN = alarm_part.signalN;
        expected.signalOn30 = alarm_part.signalOn30;
        std::memcpy(expected.signalWav, alarm_part.signalWav, sizeof expected.signalWav);
        std::memcpy(expected.signalWav3, alarm_part.signalWav3, sizeof expected.signalWav3);
        expected.timerTime = alarm_part.timerTime;
        std::memcpy(expected.timerWav, alarm_part.timerWav, sizeof expected.timerWav);
        std::memcpy(expected.alarms, alarm_part.alarms, sizeof expected.alarms);
        ExpectSameSettings(clockState, expected);
        return {window_round, alarm_round};
    }

    ClockState saved_;
};

TEST_F(SettingsCrashTest, KilledSaveAlwaysLeavesACompleteFile) {
    SaveRound(0);
    // How long a child takes to start and save one round here (sanitizers slow both a lot);
    // the kills then fall anywhere within about two rounds.
    const auto start = std::chrono::steady_clock::now();
    const pid_t probe = fork();
    ASSERT_GE(probe, 0);
    if (probe == 0) {
        SaveRound(0);
        _exit(0);
    }
    waitpid(probe, nullptr, 0);
    const auto round_us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    std::mt19937 random(11);
    std::pair<int, int> latest{0, 0};
    // Past 60 kills with no whole round saved (a machine busier than when the round was
    // timed), each child is given two rounds more before it is killed.
    for (int attempt = 0; (attempt < 60 || latest.second == 0) && attempt < 240 && !HasFailure(); ++attempt) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int round = latest.first + 1;; ++round) SaveRound(round);
        }
        const int64_t grace_us = attempt < 60 ? 0 : 2 * round_us;
        usleep(static_cast<useconds_t>(grace_us + static_cast<int64_t>(random() % (3 * round_us + 1))));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::pair<int, int> rounds = LoadRounds();
        EXPECT_GE(rounds.first, latest.first);
        EXPECT_GE(rounds.second, latest.second);
        EXPECT_LE(rounds.second, rounds.first) << "the alarm section is saved after the window section";
        latest = rounds;
    }
    EXPECT_GT(latest.second, 0) << "the children got to save";
}

TEST_F(SettingsCrashTest, FullDiskLeavesTheOldFile) {
    SaveRound(1);
    const std::string before = ReadFile(SettingsFile("RURUDORO.INI"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{512, 512};  // smaller than the file: every replacement fails
        setrlimit(RLIMIT_FSIZE, &limit);
        SaveRound(2);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(ReadFile(SettingsFile("RURUDORO.INI")) == before);
    EXPECT_EQ(LoadRounds(), std::make_pair(1, 1));
}

// Two clocks: one keeps saving its window section, the other its alarm section.
TEST_F(SettingsCrashTest, TwoProcessesSavingAtOnceLoseNothing) {
    constexpr int ROUNDS = 40;
    pid_t children[2];
    for (int which = 0; which < 2; ++which) {
        children[which] = fork();
        ASSERT_GE(children[which], 0);
        if (children[which] == 0) {
            for (int round = 1; round <= ROUNDS; ++round) {
                FillEveryField(clockState, round);
                which == 0 ? SaveWindowSettings() : SaveAlarmSettings();
            }
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(LoadRounds(), std::make_pair(ROUNDS, ROUNDS));
}

}  // namespace
