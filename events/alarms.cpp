#include "events/alarms.h"

#include "clock/state.h"
#include "events/alarm_time.h"
#include "events/sound.h"
#include "res/names.h"

namespace {

constexpr const char* WEEKDAY_NAMES[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                          "Saturday"};
constexpr const char* MONTH_NAMES[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};

// Whether the alarm's due minute was already behind the clock's minute when the tick last
// computed it: a date that normalises to an earlier day (day 0 of next month on the last day
// of this one, after its time) or fields out of range. Such a minute never comes round, so it
// is no passed alarm: else every tick would announce it again, each box over the last.
bool DueBeforeComputed(int index) {
    const KeptAlarmTime& kept = clockState.keptAlarmTimes[index];
    return kept.clockMinute != 0 && kept.next == clockState.alarms[index].next && kept.next <= kept.clockMinute;
}

bool IsDue(int index, int32_t currentMinute) {
    const AlarmEntry& alarm = clockState.alarms[index];
    return (alarm.on == 1 && currentMinute == alarm.next) ||
           (alarm.on == 3 && currentMinute >= alarm.next && !DueBeforeComputed(index));
}

// " December, 24", " day 15", " on Monday" or nothing. A month above 12 is named as the
// calendar carries it (13 is the next January), so the table is never read past its end.
void ComposeDateText(const AlarmEntry& alarm, char* text) {
    text[0] = '\0';
    if (alarm.type == 0 && alarm.month > 0 && alarm.day > 0) {
        wsprintf(text, " %s, %d", MONTH_NAMES[(alarm.month - 1) % 12], alarm.day);
    } else if (alarm.type == 0 && alarm.month == 0 && alarm.day > 0) {
        wsprintf(text, " day %d", alarm.day);
    } else if (alarm.type == 1) {
        const int16_t weekday = WeekdayOfMinute(alarm.next);
        if (weekday >= 0 && weekday < 7) wsprintf(text, " on %s", WEEKDAY_NAMES[weekday]);
    }
}

}  // namespace

void ComposeAlarmText(int index, char* text, char* caption) {
    const AlarmEntry& alarm = clockState.alarms[index];
    // The time of day.
    char timeText[16] = "";
    if (alarm.hour >= 0 && alarm.minute >= 0) wsprintf(timeText, "%d:%02d", alarm.hour, alarm.minute);
    // The date.
    char dateText[32];
    ComposeDateText(alarm, dateText);
    // The message, its own text on a second line, and the caption.
    wsprintf(text, "It's %s%s.%s%s", timeText, dateText, alarm.mes[0] ? "\n" : "", alarm.mes);
    wsprintf(caption, "%s - Alarm<%d>", PRODUCT_NAME, index + 1);
}

void CheckAlarms(HWND hwnd) {
    uint64_t zone = TimeZoneKey();
    for (int i = 0; i < ALARM_COUNT; ++i) {
        AlarmEntry& alarm = clockState.alarms[i];
        // Due in this minute, or passed with the passed-alarms bit.
        const int32_t currentMinute = clockState.clockTime / 60;
        if (IsDue(i, currentMinute)) {
            char text[ALARM_TEXT_SIZE];
            char caption[ALARM_CAPTION_SIZE];
            ComposeAlarmText(i, text, caption);
            // Moved on before the box, which the next ticks run under.
            alarm.next = KeptNextAlarmTime(i, zone);
            PlayEventSound(alarm.wav);
            MessageBox(hwnd, text, caption, MB_ICONINFORMATION | MB_OK);
            zone = TimeZoneKey();  // the box may have run over a change of the zone
        }
        // Every alarm's due minute follows the clock; it is computed again only when the
        // alarm, the clock's minute or the zone has changed.
        alarm.next = KeptNextAlarmTime(i, zone);
    }
}
