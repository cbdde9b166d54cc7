// The dialogs' control ids, one namespace per dialog template: the templates in
// res/dialogs.cpp, the dialog procedures and the tests all name a control from here.
// OK and Cancel are IDOK and IDCANCEL; a control no code addresses has -1.
#pragma once

// The WAV field's buttons, the same ids in the alarm, signal and timer dialogs; the signal
// dialog's second sound has the B pair.
inline constexpr int BROWSE_A_BUTTON = 91;
inline constexpr int BROWSE_B_BUTTON = 92;
inline constexpr int TEST_A_BUTTON = 93;
inline constexpr int TEST_B_BUTTON = 94;

namespace wind_ids {  // NejiBox
inline constexpr int WIND_BUTTON = 14;
inline constexpr int KEY_CONTROL = 15;
inline constexpr int GAUGE_CONTROL = 16;
}  // namespace wind_ids

namespace adjust_ids {  // TimeAdj: each pair of arrows steps one field of the clock's time
inline constexpr int YEAR_ARROWS = 71;
inline constexpr int MONTH_ARROWS = 72;
inline constexpr int DAY_ARROWS = 73;
inline constexpr int HOUR_ARROWS = 74;
inline constexpr int MINUTE_ARROWS = 75;
inline constexpr int SECOND_ARROWS = 76;
inline constexpr int SET_TO_COMPUTER_CLOCK = 77;
inline constexpr int PAUSE = 78;
}  // namespace adjust_ids

namespace characters_ids {  // SettingBox
inline constexpr int UNDERLINE_BOX = 23;
inline constexpr int ITALIC_BOX = 24;
inline constexpr int BOLD_BOX = 25;
// The date styles' radio buttons, in the order of the style numbers they stand for.
inline constexpr int DATE_NOT_SHOWN = 201;
inline constexpr int DATE_CONTROL_PANEL = 202;
inline constexpr int DATE_M_D_Y = 203;
inline constexpr int DATE_D_M_Y = 204;
inline constexpr int DATE_Y_M_D = 205;
inline constexpr int FIRST_DATE_STYLE = DATE_NOT_SHOWN;
inline constexpr int LAST_DATE_STYLE = DATE_Y_M_D;
// The time styles' radio buttons, likewise.
inline constexpr int TIME_NOT_SHOWN = 211;
inline constexpr int TIME_CONTROL_PANEL = 212;
inline constexpr int TIME_AM_BEFORE = 213;
inline constexpr int TIME_AM_AFTER = 214;
inline constexpr int TIME_24_HOURS = 215;
inline constexpr int FIRST_TIME_STYLE = TIME_NOT_SHOWN;
inline constexpr int LAST_TIME_STYLE = TIME_24_HOURS;
}  // namespace characters_ids

namespace color_ids {  // ColorDlg
// The slots' radio buttons, in the order of the colour slots.
inline constexpr int BACK_SLOT = 41;
inline constexpr int HARD_SLOT = 42;
inline constexpr int DIAL_SLOT = 43;
inline constexpr int DIAL5_SLOT = 44;
inline constexpr int CHAR_SLOT = 45;
inline constexpr int FIRST_SLOT = BACK_SLOT;
inline constexpr int LAST_SLOT = CHAR_SLOT;
// Red, green and blue: each a label, a bar and a value, at consecutive ids.
inline constexpr int RED_LABEL = 51;
inline constexpr int GREEN_LABEL = 52;
inline constexpr int BLUE_LABEL = 53;
inline constexpr int RED_BAR = 54;
inline constexpr int GREEN_BAR = 55;
inline constexpr int BLUE_BAR = 56;
inline constexpr int RED_VALUE = 57;
inline constexpr int GREEN_VALUE = 58;
inline constexpr int BLUE_VALUE = 59;
inline constexpr int FIRST_LABEL = RED_LABEL;
inline constexpr int FIRST_BAR = RED_BAR;
inline constexpr int FIRST_VALUE = RED_VALUE;
}  // namespace color_ids

namespace alarm_ids {  // AlarmBox
inline constexpr int LABEL = 110;
inline constexpr int CHOOSER = 111;
inline constexpr int ARMED_BOX = 112;
inline constexpr int PASSED_BOX = 113;
// The four number fields, consecutive: month, day, hour, minute.
inline constexpr int MONTH_FIELD = 114;
inline constexpr int DAY_FIELD = 115;
inline constexpr int HOUR_FIELD = 116;
inline constexpr int MINUTE_FIELD = 117;
inline constexpr int FIRST_NUMBER = MONTH_FIELD;
inline constexpr int LAST_NUMBER = MINUTE_FIELD;
inline constexpr int MESSAGE_FIELD = 118;
inline constexpr int PATH_FIELD = 119;
// The kinds' radio buttons, in the order of the alarm types.
inline constexpr int DATE_KIND = 121;
inline constexpr int WEEK_KIND = 122;
inline constexpr int EVERY_DAY_KIND = 123;
inline constexpr int FIRST_KIND = DATE_KIND;
inline constexpr int LAST_KIND = EVERY_DAY_KIND;
// The weekdays' boxes, Sunday to Saturday at consecutive ids.
inline constexpr int SUNDAY_BOX = 131;
inline constexpr int MONDAY_BOX = 132;
inline constexpr int TUESDAY_BOX = 133;
inline constexpr int WEDNESDAY_BOX = 134;
inline constexpr int THURSDAY_BOX = 135;
inline constexpr int FRIDAY_BOX = 136;
inline constexpr int SATURDAY_BOX = 137;
inline constexpr int BROWSE_BUTTON = BROWSE_A_BUTTON;
inline constexpr int TEST_BUTTON = TEST_A_BUTTON;
}  // namespace alarm_ids

namespace signal_ids {  // SignalBox
inline constexpr int SIGNAL_ON_BOX = 101;
inline constexpr int HALF_HOUR_BOX = 102;
// The patterns' radio buttons, in the order of the pattern numbers.
inline constexpr int ONCE_PATTERN = 103;
inline constexpr int HOURS_PATTERN = 104;
inline constexpr int RUN_UP_PATTERN = 105;
inline constexpr int EARLY_PATTERN = 106;
inline constexpr int FIRST_PATTERN = ONCE_PATTERN;
inline constexpr int LAST_PATTERN = EARLY_PATTERN;
inline constexpr int SOUND_A_FIELD = 107;
inline constexpr int SOUND_B_FIELD = 108;
inline constexpr int BROWSE_A = BROWSE_A_BUTTON;
inline constexpr int BROWSE_B = BROWSE_B_BUTTON;
inline constexpr int TEST_A = TEST_A_BUTTON;
inline constexpr int TEST_B = TEST_B_BUTTON;
}  // namespace signal_ids

namespace timer_ids {  // TimerBox
// The quick lengths' buttons, consecutive: 1, 3, 5 and 10 minutes.
inline constexpr int QUICK_1 = 151;
inline constexpr int QUICK_3 = 152;
inline constexpr int QUICK_5 = 153;
inline constexpr int QUICK_10 = 154;
inline constexpr int MINUTES_FIELD = 155;
inline constexpr int START_BUTTON = 156;
inline constexpr int STOP_BUTTON = 157;
inline constexpr int PATH_FIELD = 158;
inline constexpr int BROWSE_BUTTON = BROWSE_A_BUTTON;
inline constexpr int TEST_BUTTON = TEST_A_BUTTON;
}  // namespace timer_ids
