// ReadIntlSettings: WIN.INI's [intl], the user's LC_TIME locale standing in for it, and the
// defaults of a system without regional settings.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "clock/state.h"
#include "settings/intl.h"
#include "tests/settings/settings_fixture.h"

// glibc's newlocale builds its search list from LOCPATH, which only these tests set, with
// argz_add_sep and never frees it; freelocale cannot reach it. The stack LeakSanitizer records
// ends in that libc frame, so the pattern names it: "__argz_add_sep" with libc's debug symbols,
// "argz_add_sep" from the exported table without them, and this matches both.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }

namespace {

// Compiles a locale without root into a directory kept beside the build, once; later runs
// reuse it. Gives the directory for LOCPATH, or empty when localedef is not available.
std::string CompiledLocales(const char* name) {
    const std::filesystem::path root = std::filesystem::path(HOROVANE_TEST_OUTPUT) / "locales";
    const std::filesystem::path target = root / (std::string(name) + ".UTF-8");
    if (std::filesystem::exists(target / "LC_TIME")) return root.string();
    std::filesystem::create_directories(root);
    // Built under a private name and renamed, so that parallel test processes do not collide.
    const std::filesystem::path building = root / (std::string(name) + ".building." + std::to_string(getpid()));
    const std::string command = "localedef -i " + std::string(name) + " -f UTF-8 " + building.string() +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    std::error_code error;
    if (std::filesystem::exists(building / "LC_TIME")) {
        std::filesystem::rename(building, target, error);
    }
    std::filesystem::remove_all(building, error);
    (void)status;  // localedef warns with a non-zero status on some locales; LC_TIME decides
    return std::filesystem::exists(target / "LC_TIME") ? root.string() : std::string();
}

class IntlTest : public SettingsDirTest {
protected:
    void SetUp() override {
        SettingsDirTest::SetUp();
        saved_ = clockState;
    }
    void TearDown() override {
        clockState = saved_;
        unsetenv("LOCPATH");
        SettingsDirTest::TearDown();
    }
    // Sets LC_TIME to name.UTF-8 (LC_ALL cleared), compiling the locale when needed.
    bool UseLocale(const char* name) {
        const std::string path = CompiledLocales(name);
        if (path.empty()) return false;
        setenv("LOCPATH", path.c_str(), 1);
        unsetenv("LC_ALL");
        setenv("LANG", "C", 1);
        setenv("LC_TIME", (std::string(name) + ".UTF-8").c_str(), 1);
        return true;
    }
    void ExpectIntl(int16_t iDate, int16_t timeFormat, const char* sDate, const char* sTime, const char* s1159,
                    const char* s2359) {
        ReadIntlSettings();
        EXPECT_EQ(clockState.iDate, iDate);
        EXPECT_EQ(clockState.timeFormat, timeFormat);
        EXPECT_STREQ(clockState.sDate, sDate);
        EXPECT_STREQ(clockState.sTime, sTime);
        EXPECT_STREQ(clockState.s1159, s1159);
        EXPECT_STREQ(clockState.s2359, s2359);
    }
    ClockState saved_;
};

TEST_F(IntlTest, NoRegionalSettingsGiveTheDefaults) {
    for (const char* c_locale : {"C", "POSIX", "C.UTF-8"}) {
        setenv("LC_ALL", c_locale, 1);
        ExpectIntl(0, 2, "/", ":", "AM", "PM");
    }
    WriteSettingsFile("WIN.INI", "[colors]\nWindow=255 255 255\n");  // WIN.INI without [intl]
    ExpectIntl(0, 2, "/", ":", "AM", "PM");
    setenv("LC_ALL", "xx_YY.UTF-8", 1);  // not installed
    ExpectIntl(0, 2, "/", ":", "AM", "PM");
}

TEST_F(IntlTest, WinIniValuesAreCutToTheirFields) {
    WriteSettingsFile("WIN.INI", "[Intl]\niDate=2\niTimePrefix=0\niTime=1\nsDate=-.\nsTime=.:\n"
                                 "s1159=morning\ns2359=evening\n");
    ExpectIntl(2, 1, "-", ".", "morn", "even");
}

TEST_F(IntlTest, TimeFormatCombinesPrefixAndHours) {
    const struct {
        const char* prefix;  // nullptr: key missing
        const char* hours;
        int16_t expected;
    } cases[] = {{"0", "0", 0}, {"0", "1", 1}, {"1", "0", 2}, {"1", "1", 3}, {nullptr, "1", 3}, {"0", nullptr, 0}};
    for (const auto& c : cases) {
        std::string text = "[intl]\n";
        if (c.prefix) text += std::string("iTimePrefix=") + c.prefix + "\n";
        if (c.hours) text += std::string("iTime=") + c.hours + "\n";
        WriteSettingsFile("WIN.INI", text);
        ReadIntlSettings();
        EXPECT_EQ(clockState.timeFormat, c.expected) << (c.prefix ? c.prefix : "-") << (c.hours ? c.hours : "-");
    }
}

struct LocaleCase {
    const char* locale;
    int16_t iDate, timeFormat;
    const char *sDate, *sTime, *s1159, *s2359;
};

TEST_F(IntlTest, LocaleStandsInForWinIni) {
    const LocaleCase cases[] = {
        {"en_US", 0, 0, "/", ":", "AM", "PM"},  // 12-hour, designator after the time
        {"de_DE", 1, 1, ".", ":", "AM", "PM"},  // 24-hour; no designators of its own
        // Year first; each field has its own word, so no one separator: the defaults. Its
        // designators 午前 and 午後 are taken in UTF-8; the clock's five bytes keep the
        // whole characters that fit.
        {"ja_JP", 2, 3, "/", ":", "\xE5\x8D\x88", "\xE5\x8D\x88"},
    };
    for (const LocaleCase& c : cases) {
        if (!UseLocale(c.locale)) GTEST_SKIP() << "localedef could not build " << c.locale;
        SCOPED_TRACE(c.locale);
        ExpectIntl(c.iDate, c.timeFormat, c.sDate, c.sTime, c.s1159, c.s2359);
    }
}

TEST_F(IntlTest, WinIniKeyWinsOverTheLocale) {
    if (!UseLocale("de_DE")) GTEST_SKIP() << "localedef could not build de_DE";
    WriteSettingsFile("WIN.INI", "[intl]\niDate=0\ns1159=vorm\n");
    ExpectIntl(0, 1, ".", ":", "vorm", "PM");
    setenv("LC_ALL", "C", 1);  // LC_ALL overrides LC_TIME
    ExpectIntl(0, 2, "/", ":", "vorm", "PM");
}

}  // namespace
