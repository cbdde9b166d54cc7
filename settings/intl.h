// The regional formats: WIN.INI's [intl] section (or the user's locale standing in for it).
#pragma once

// Fills iDate, timeFormat, sDate, sTime, s1159 and s2359 of clockState.
void ReadIntlSettings();
