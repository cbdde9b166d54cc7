// Section RurUdoro: window placement, appearance and the mechanism's lasting state.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "clock/state.h"
#include "clock/time_scale.h"
#include "platform/win16.h"
#include "settings/settings.h"

namespace {

struct IntegerKey {
    const char* key;
    int16_t ClockState::*field;
    int defaultValue;
};

// Keys 1 to 9 of the section, in their order.
constexpr IntegerKey PLACEMENT_KEYS[] = {
    {"xPosi", &ClockState::xPosi, 30},     {"yPosi", &ClockState::yPosi, 80},
    {"xSize", &ClockState::xSize, 300},    {"ySize", &ClockState::ySize, 240},
    {"Date", &ClockState::dateStyle, 1},   {"Digital", &ClockState::timeStyle, 1},
    {"Style", &ClockState::frameStyle, 0}, {"Maximized", &ClockState::showState, 0},
    {"Top", &ClockState::topMost, 0},
};

struct ColorKey {
    const char* key;
    const char* defaultText;
};

// Indexed by colour slot, COLOR_BACK to COLOR_CHAR.
constexpr ColorKey COLOR_KEYS[COLOR_SLOTS] = {
    {"Color", "192,192,192"}, {"HandColor", "0,0,0"},  {"ScaleColor", "0,0,128"},
    {"Scale5Color", "0,128,128"}, {"DigColor", "128,0,0"},
};

struct LongKey {
    const char* key;
    int32_t ClockState::*field;
    const char* defaultText;
};

constexpr LongKey MECHANISM_KEYS[] = {
    {"Neji", &ClockState::neji, "100000"},
    {"ClsTime", &ClockState::clsTime, "0"},
    {"DefTime", &ClockState::defTime, "0"},
    {"EndTime", &ClockState::endTime, "0"},
};

constexpr IntegerKey FONT_KEYS[] = {
    {"Italic", &ClockState::italic, 0},
    {"Underline", &ClockState::underline, 0},
    {"Bold", &ClockState::bold, 0},
};

constexpr int YEAR_MARKER_SIZE = 11;  // ten characters and the terminator

// The stored text of the one-year spring: "(", eight fixed characters, ")".
void BuildYearMarker(char marker[YEAR_MARKER_SIZE]) {
    constexpr char inner[8] = {'H', 'o', 'r', 'o', 'Y', 'e', 'a', 'r'};
    marker[0] = '(';
    std::memcpy(marker + 1, inner, sizeof inner);
    marker[9] = ')';
    marker[10] = '\0';
}

int16_t ReadInteger(const IntegerKey& entry) {
    return static_cast<int16_t>(
        GetPrivateProfileInt(WINDOW_SECTION, entry.key, entry.defaultValue, SETTINGS_FILE));
}

void WriteInteger(const char* key, int value) {
    char text[NUMBER_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%d", value);
    WritePrivateProfileString(WINDOW_SECTION, key, text, SETTINGS_FILE);
}

void WriteLong(const char* key, int32_t value) {
    char text[NUMBER_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    WritePrivateProfileString(WINDOW_SECTION, key, text, SETTINGS_FILE);
}

void ReadColor(int slot) {
    char text[NUMBER_TEXT_SIZE];
    GetPrivateProfileString(WINDOW_SECTION, COLOR_KEYS[slot].key, COLOR_KEYS[slot].defaultText, text,
                            sizeof text, SETTINGS_FILE);
    ColorValue& color = clockState.colors[slot];
    color.red = static_cast<int16_t>(ReadSettingNumber(text));
    const char* rest = ReadNumberAfter(text, ',', color.green);
    ReadNumberAfter(rest, ',', color.blue);
}

}  // namespace

int32_t ReadSettingNumber(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    uint32_t value = 0;  // wraps in 32 bits, as the value is kept
    while (*text >= '0' && *text <= '9') value = value * 10u + static_cast<uint32_t>(*text++ - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

const char* ReadNumberAfter(const char* text, char separator, int16_t& component) {
    const char* found = text ? std::strchr(text, separator) : nullptr;
    component = found ? static_cast<int16_t>(ReadSettingNumber(found + 1)) : 0;
    return found ? found + 1 : nullptr;
}

void LoadWindowSettings() {
    // One reading of the file for the whole section.
    ProfileReadGroup group(SETTINGS_FILE);
    for (const IntegerKey& entry : PLACEMENT_KEYS) clockState.*entry.field = ReadInteger(entry);
    for (int slot = 0; slot < COLOR_SLOTS; ++slot) ReadColor(slot);
    // No more dust than the tick ever counts, so that the idle loop's speck series ends.
    clockState.gomi = std::min<int16_t>(ReadInteger({"Gomi", &ClockState::gomi, 0}), MAX_GOMI);
    for (const LongKey& entry : MECHANISM_KEYS) {
        char text[NUMBER_TEXT_SIZE];
        GetPrivateProfileString(WINDOW_SECTION, entry.key, entry.defaultText, text, sizeof text,
                                SETTINGS_FILE);
        clockState.*entry.field = ReadSettingNumber(text);
    }
    // A negative reserve is written when the clock runs out, with the standing time already in
    // EndTime and DefTime: the clock stands there, whether or not a later save wrote 0.
    if (clockState.neji < 0) clockState.neji = 0;
    if (clockState.endTime == 0) clockState.endTime = ComputerTimeOnScale();
    for (const IntegerKey& entry : FONT_KEYS) clockState.*entry.field = ReadInteger(entry);

    char windText[NUMBER_TEXT_SIZE];
    GetPrivateProfileString(WINDOW_SECTION, "WeekNeji", "0", windText, sizeof windText, SETTINGS_FILE);
    clockState.windMode = std::strcmp(windText, "1") == 0 ? WIND_WEEK : WIND_NORMAL;
    char marker[YEAR_MARKER_SIZE];
    BuildYearMarker(marker);
    if (std::strcmp(windText, marker) == 0) clockState.windMode = WIND_YEAR;

    if (clockState.windMode == WIND_WEEK) clockState.nejiCapacity = NEJI_CAPACITY_WEEK;
    if (clockState.windMode == WIND_YEAR) clockState.nejiCapacity = NEJI_CAPACITY_YEAR;
}

bool SaveWindowSettings() {
    // One replacement of the file for the whole section.
    ProfileWriteGroup group(SETTINGS_FILE);
    for (const IntegerKey& entry : PLACEMENT_KEYS) WriteInteger(entry.key, clockState.*entry.field);
    for (int slot = 0; slot < COLOR_SLOTS; ++slot) {
        const ColorValue& color = clockState.colors[slot];
        char text[3 * 7];  // room for three 16-bit values with their signs
        std::snprintf(text, sizeof text, "%d,%d,%d", color.red, color.green, color.blue);
        WritePrivateProfileString(WINDOW_SECTION, COLOR_KEYS[slot].key, text, SETTINGS_FILE);
    }
    WriteInteger("Gomi", clockState.gomi);
    for (const LongKey& entry : MECHANISM_KEYS) WriteLong(entry.key, clockState.*entry.field);
    for (const IntegerKey& entry : FONT_KEYS) WriteInteger(entry.key, clockState.*entry.field);

    char marker[YEAR_MARKER_SIZE];
    BuildYearMarker(marker);
    const char* windText = clockState.windMode == WIND_WEEK  ? "1"
                           : clockState.windMode == WIND_YEAR ? marker
                                                              : "0";
    WritePrivateProfileString(WINDOW_SECTION, "WeekNeji", windText, SETTINGS_FILE);
    return group.Commit();
}
