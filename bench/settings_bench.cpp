// A full save of both settings sections (budget: 10 ms) and a full load, on a real file in a
// fresh settings directory under the temporary directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "clock/state.h"
#include "settings/settings.h"

namespace {

// Points the settings directory at a fresh temporary directory for one benchmark run.
class ScratchSettings {
public:
    ScratchSettings() {
        std::string pattern = (std::filesystem::temp_directory_path() / "horovane-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
        setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~ScratchSettings() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

private:
    std::filesystem::path root_;
};

// Changes a value in each section, so that every save really replaces the file.
void ChangeState(int round) {
    clockState.neji = 100000 - round;
    clockState.endTime = 1710506096 + round;
    clockState.alarms[round % ALARM_COUNT].next = 28000000 + round;
    std::snprintf(clockState.alarms[0].mes, sizeof clockState.alarms[0].mes, "round %d", round);
}

void BM_SaveBothSections(benchmark::State& state) {
    ScratchSettings scratch;
    clockState = ClockState{};
    SaveWindowSettings();
    SaveAlarmSettings();
    int round = 0;
    for (auto _ : state) {
        ChangeState(++round);
        SaveWindowSettings();
        SaveAlarmSettings();
    }
}
BENCHMARK(BM_SaveBothSections)->Unit(benchmark::kMillisecond);

void BM_SaveUnchanged(benchmark::State& state) {
    ScratchSettings scratch;
    clockState = ClockState{};
    SaveWindowSettings();
    SaveAlarmSettings();
    for (auto _ : state) {
        SaveWindowSettings();
        SaveAlarmSettings();
    }
}
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMillisecond);

void BM_LoadBothSections(benchmark::State& state) {
    ScratchSettings scratch;
    clockState = ClockState{};
    ChangeState(1);
    SaveWindowSettings();
    SaveAlarmSettings();
    for (auto _ : state) {
        LoadWindowSettings();
        LoadAlarmSettings();
    }
}
BENCHMARK(BM_LoadBothSections)->Unit(benchmark::kMillisecond);

}  // namespace
