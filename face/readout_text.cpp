// The texts of the readouts. Every readout begins and ends with one space.
#include "clock/state.h"
#include "face/readouts.h"

namespace {

// Formats the date, time and countdown lines into a buffer that the caller owns and that must have
// room for the whole text. The date and time makers read the shared clockState at the moment of
// the call, while the countdown gets its seconds as an argument.
const char* const WEEKDAY_NAMES[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

const char* WeekdayName() {
    const int16_t w = clockState.weekday;
    // A weekday outside 0 to 6 gives an empty name, and the date line then ends with two spaces.
    return w >= 0 && w < 7 ? WEEKDAY_NAMES[w] : "";
}

}  // namespace

void MakeDateLine(char* text) {
    const ClockState& c = clockState;
    // Style 1 leaves the layout to iDate; styles 2, 3 and 4 become 0, 1 and 2.
    const int k = c.dateStyle == 1 ? c.iDate : c.dateStyle - 2;
    switch (k) {
    case 0: wsprintf(text, " %d%s%d%s%d %s ", c.month, c.sDate, c.day, c.sDate, c.year, WeekdayName()); break;
    case 1: wsprintf(text, " %d%s%d%s%d %s ", c.day, c.sDate, c.month, c.sDate, c.year, WeekdayName()); break;
    default: wsprintf(text, " '%d %d%s%d %s ", c.year, c.month, c.sDate, c.day, WeekdayName()); break;
    }
}

void MakeTimeLine(char* text) {
    const ClockState& c = clockState;
    // Style 1 leaves the layout to timeFormat; styles 3, 4 and 5 become 0, 1 and 2.
    const int k = c.timeStyle == 1 ? c.timeFormat : c.timeStyle - 3;
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int h12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    const bool morning = c.hour < 12;
    const char* designator = c.timeStyle == 1 ? (morning ? c.s1159 : c.s2359) : (morning ? "am" : "pm");
    switch (k) {
    case 0: wsprintf(text, " %d%s%02d %s ", h12, c.sTime, c.minute, designator); break;
    case 1:
    case 3: wsprintf(text, " %02d%s%02d ", c.hour, c.sTime, c.minute); break;
    default: wsprintf(text, " %s %d%s%02d ", designator, h12, c.sTime, c.minute); break;
    }
}

void MakeTimerLine(char* text, int16_t timerLeft) {
    // 125 gives " Timer 2:05 ".
    wsprintf(text, " Timer %d:%02d ", timerLeft / 60, timerLeft % 60);
}
