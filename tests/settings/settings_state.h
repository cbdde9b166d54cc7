// Helpers for the settings tests: a ClockState with every saved field set, its comparison,
// the key lists of the two sections and a pinned computer clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "clock/state.h"
#include "platform/kernel/computer_clock.h"
#include "platform/win16.h"

// Builds and compares complete clock states for round trips through the settings file:
// FillEveryField derives a state from a seed, a test saves and loads it, and ExpectSameSettings
// compares field by field. The seed can be worked back from single fields, so a loaded state also
// tells which save wrote it. The key lists hold the expected order of each section, to compare
// with what SectionKeys reads from the real file. pinned_time_us is the shared time that
// PinnedTime returns for as long as it is the installed clock source.
inline int64_t pinned_time_us = 0;
inline int64_t PinnedTime() { return pinned_time_us; }
inline void PinComputerTime(int32_t seconds) {
    // Widened before the multiplication, because 1710506096 seconds become 1710506096000000
    // microseconds, far beyond 32 bits.
    pinned_time_us = static_cast<int64_t>(seconds) * 1000000;
    platform::kernel::set_wall_clock_source(PinnedTime);
}

// Sets every field the settings file keeps, to values that differ with seed and from the
// defaults; the texts have blanks at their ends and quotes, which must survive the file.
inline void FillEveryField(ClockState& s, int seed) {
    s.xPosi = static_cast<int16_t>(-4 - seed);
    s.yPosi = static_cast<int16_t>(3 * seed);
    s.xSize = static_cast<int16_t>(400 + seed);
    s.ySize = static_cast<int16_t>(500 + seed);
    // Both styles stay within 0 to 4 and differ from each other: seed 7 gives dateStyle 2 and
    // timeStyle 4.
    s.dateStyle = static_cast<int16_t>(seed % 5);
    s.timeStyle = static_cast<int16_t>((seed + 2) % 5);
    s.frameStyle = FRAME_NONE;
    s.showState = SHOW_STATE_MAXIMIZED;
    s.topMost = 1;
    for (int slot = 0; slot < COLOR_SLOTS; ++slot) {
        // Red and green depend on the slot, so swapped slots are noticed: slot 2 with seed 7 is
        // 27, 253, 7.
        s.colors[slot] = {static_cast<int16_t>(slot * 10 + seed), static_cast<int16_t>(255 - slot),
                          static_cast<int16_t>(seed)};
    }
    s.gomi = static_cast<int16_t>(100 + seed);
    // The seed comes back as (neji - 1) / 1000, so 7001 means seed 7. The value must not be
    // negative, since a negative reserve loads as 0.
    s.neji = 1000 * seed + 1;
    s.clsTime = 1600000000 + seed;
    s.defTime = -3600 * seed - 1;
    // Must not be 0, because a stored 0 loads as the present time.
    s.endTime = 1700000000 + seed;
    s.italic = 1;
    s.underline = static_cast<int16_t>(seed % 2);
    s.bold = 1;
    s.windMode = WIND_YEAR;
    // Must not be 2, because loading turns a 2 into 1 and also replaces signalN by 1.
    s.signalOn = 1;
    s.signalN = static_cast<int16_t>(seed % 4);
    s.signalOn30 = 1;
    std::snprintf(s.signalWav, sizeof s.signalWav, "/sounds/signal %d.wav", seed);
    std::snprintf(s.signalWav3, sizeof s.signalWav3, " lead and trail %d ", seed);
    s.timerTime = static_cast<int16_t>(10 + seed);
    std::snprintf(s.timerWav, sizeof s.timerWav, "\"quoted %d\"", seed);
    for (int i = 0; i < ALARM_COUNT; ++i) {
        AlarmEntry& a = s.alarms[i];
        a.on = static_cast<int16_t>(i % 4);
        a.type = static_cast<int16_t>(i % 3);
        a.month = static_cast<int16_t>(i + 1);
        a.day = static_cast<int16_t>(10 + i);
        a.hour = static_cast<int16_t>(i);
        a.minute = static_cast<int16_t>(5 * i + seed % 5);
        // One bit that moves with the alarm, joined with the low seven bits of the seed: index 3
        // with seed 7 gives 8 | 7 = 15. The result stays within 1 to 127.
        a.week = static_cast<int16_t>((1 << (i % 7)) | (seed & 0x7F));
        // The semicolon and the equals sign have a meaning of their own in INI files, so they test
        // that the value is kept whole.
        std::snprintf(a.mes, sizeof a.mes, "Alarm %d; round %d = ok", i + 1, seed);
        std::snprintf(a.wav, sizeof a.wav, "/home/user/My Sounds/alarm%d.wav", i);
        // Never 0 for the seeds in use, because a stored 0 is computed anew at load.
        a.next = 28000000 + 1000 * i + seed;
    }
}

inline void ExpectSameSettings(const ClockState& a, const ClockState& b) {
    EXPECT_EQ(a.xPosi, b.xPosi);
    EXPECT_EQ(a.yPosi, b.yPosi);
    EXPECT_EQ(a.xSize, b.xSize);
    EXPECT_EQ(a.ySize, b.ySize);
    EXPECT_EQ(a.dateStyle, b.dateStyle);
    EXPECT_EQ(a.timeStyle, b.timeStyle);
    EXPECT_EQ(a.frameStyle, b.frameStyle);
    EXPECT_EQ(a.showState, b.showState);
    EXPECT_EQ(a.topMost, b.topMost);
    for (int slot = 0; slot < COLOR_SLOTS; ++slot) {
        EXPECT_EQ(a.colors[slot].red, b.colors[slot].red) << slot;
        EXPECT_EQ(a.colors[slot].green, b.colors[slot].green) << slot;
        EXPECT_EQ(a.colors[slot].blue, b.colors[slot].blue) << slot;
    }
    EXPECT_EQ(a.gomi, b.gomi);
    EXPECT_EQ(a.neji, b.neji);
    EXPECT_EQ(a.clsTime, b.clsTime);
    EXPECT_EQ(a.defTime, b.defTime);
    EXPECT_EQ(a.endTime, b.endTime);
    EXPECT_EQ(a.italic, b.italic);
    EXPECT_EQ(a.underline, b.underline);
    EXPECT_EQ(a.bold, b.bold);
    EXPECT_EQ(a.windMode, b.windMode);
    EXPECT_EQ(a.signalOn, b.signalOn);
    EXPECT_EQ(a.signalN, b.signalN);
    EXPECT_EQ(a.signalOn30, b.signalOn30);
    // Texts are compared up to their terminating zero, so leftover bytes behind it don't count.
    EXPECT_STREQ(a.signalWav, b.signalWav);
    EXPECT_STREQ(a.signalWav3, b.signalWav3);
    EXPECT_EQ(a.timerTime, b.timerTime);
    EXPECT_STREQ(a.timerWav, b.timerWav);
    for (int i = 0; i < ALARM_COUNT; ++i) {
        const AlarmEntry& x = a.alarms[i];
        const AlarmEntry& y = b.alarms[i];
        EXPECT_EQ(x.on, y.on) << i;
        EXPECT_EQ(x.type, y.type) << i;
        EXPECT_EQ(x.month, y.month) << i;
        EXPECT_EQ(x.day, y.day) << i;
        EXPECT_EQ(x.hour, y.hour) << i;
        EXPECT_EQ(x.minute, y.minute) << i;
        EXPECT_EQ(x.week, y.week) << i;
        EXPECT_STREQ(x.mes, y.mes) << i;
        EXPECT_STREQ(x.wav, y.wav) << i;
        EXPECT_EQ(x.next, y.next) << i;
    }
}

// The key names of a section of RURUDORO.INI, in file order.
inline std::vector<std::string> SectionKeys(const char* section) {
    std::vector<char> buffer(65536);
    // A null key asks for the names of all keys in the section, each ended by a zero; count covers
    // those zeros but not the extra one at the end.
    const int count = GetPrivateProfileString(section, nullptr, "", buffer.data(),
                                              static_cast<int>(buffer.size()), "RURUDORO.INI");
    std::vector<std::string> keys;
    // Each step skips the name just added and its zero: for ON and Type, i goes 0, 3, 8 and a
    // count of 8 ends the loop. An empty section gives count 0, so keys.back() is not reached on
    // an empty vector.
    for (int i = 0; i < count; i += static_cast<int>(keys.back().size()) + 1) keys.emplace_back(&buffer[i]);
    return keys;
}

inline std::vector<std::string> WindowKeys() {
    return {"xPosi",     "yPosi",       "xSize",    "ySize",   "Date",    "Digital",   "Style",    "Maximized",
            "Top",       "Color",       "HandColor", "ScaleColor", "Scale5Color", "DigColor", "Gomi", "Neji",
            "ClsTime",   "DefTime",     "EndTime",  "Italic",  "Underline", "Bold",    "WeekNeji"};
}

inline std::vector<std::string> AlarmKeys() {
    std::vector<std::string> keys = {"SignalON", "SignalN", "SignalON30", "SignalWAV", "SignalWAV3", "TimerTime",
                                     "TimerWAV"};
    for (int n = 1; n <= ALARM_COUNT; ++n) {
        for (const char* suffix : {"ON", "Type", "Time", "Week", "MES", "WAV", "Next"}) {
            // The remainder turns the tenth alarm into Alarm0, which still comes last in the list.
            keys.push_back("Alarm" + std::to_string(n % 10) + suffix);
        }
    }
    return keys;
}
