// The [intl] values of WIN.INI that the user's locale stands for. Windows keeps the regional
// settings in WIN.INI, written by its control panel; here the user's LC_TIME locale takes that
// role, and a key written in WIN.INI itself still wins over it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::kernel {

// The value the locale gives for an [intl] key (iDate, sDate, iTime, iTimePrefix, sTime,
// s1159, s2359), as WIN.INI would hold it; nothing when the locale has no regional settings
// (C or POSIX, or not installed), when the key is none of these, or when the locale's value
// cannot be written in single-byte text (a separator or designator outside Latin-1).
// The locale is found from LC_ALL, LC_TIME and LANG on every call.
std::optional<std::string> intl_locale_value(std::string_view key);

}  // namespace platform::kernel
