/*
 * Copies the regional date and time formats from WIN.INI's [intl] section into clockState, with a
 * default for each missing key.
 */
#include "settings/intl.h"

#include "clock/state.h"
#include "platform/win16.h"

void ReadIntlSettings() {
    ProfileReadGroup group("WIN.INI");  // one reading of the file for the section
    clockState.iDate = static_cast<int16_t>(GetProfileInt("intl", "iDate", 0));
    const int16_t prefix = static_cast<int16_t>(GetProfileInt("intl", "iTimePrefix", 1));
    const int16_t hours24 = static_cast<int16_t>(GetProfileInt("intl", "iTime", 0));
    // Packs two flags into 0 to 3: the defaults, prefix 1 and hours24 0, give 2.
    clockState.timeFormat = static_cast<int16_t>(2 * prefix + hours24);
    GetProfileString("intl", "sDate", "/", clockState.sDate, sizeof clockState.sDate);
    GetProfileString("intl", "sTime", ":", clockState.sTime, sizeof clockState.sTime);
    GetProfileString("intl", "s1159", "AM", clockState.s1159, sizeof clockState.s1159);
    GetProfileString("intl", "s2359", "PM", clockState.s2359, sizeof clockState.s2359);
}
