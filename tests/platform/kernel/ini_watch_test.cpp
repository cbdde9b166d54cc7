// The WIN.INI watch: a change shows as a readable descriptor and a true drain; other files,
// and no change at all, do not.
#include <poll.h>

#include <filesystem>
#include <string>

#include "platform/kernel/ini_watch.h"
#include "platform/win16.h"
#include "tests/settings/settings_fixture.h"

namespace {

using platform::kernel::IniWatch;

bool Readable(const IniWatch& watch) {
    pollfd entry{watch.fd(), POLLIN, 0};
    return poll(&entry, 1, 0) == 1;
}

class IniWatchTest : public SettingsDirTest {};

TEST_F(IniWatchTest, ReportsEveryKindOfChangeToWinIni) {
    std::filesystem::create_directories(SettingsDir());
    IniWatch watch;
    ASSERT_GE(watch.fd(), 0);
    EXPECT_FALSE(Readable(watch)) << "quiet while nothing happens";
    EXPECT_FALSE(watch.drain());

    ASSERT_TRUE(WriteProfileString("intl", "iDate", "1"));  // created (by rename)
    EXPECT_TRUE(Readable(watch));
    EXPECT_TRUE(watch.drain());
    EXPECT_FALSE(Readable(watch)) << "drained";

    WriteSettingsFile("WIN.INI", "[intl]\niDate=2\n");  // written in place
    EXPECT_TRUE(watch.drain());
    std::filesystem::rename(SettingsFile("WIN.INI"), root_ / "elsewhere.ini");  // moved out
    EXPECT_TRUE(watch.drain());
    std::filesystem::rename(root_ / "elsewhere.ini", SettingsFile("WIN.INI"));  // moved in
    EXPECT_TRUE(watch.drain());
    std::filesystem::remove(SettingsFile("WIN.INI"));  // deleted
    EXPECT_TRUE(watch.drain());

    ASSERT_TRUE(WritePrivateProfileString("RurUdoro", "xPosi", "1", "RURUDORO.INI"));
    EXPECT_FALSE(watch.drain()) << "another file in the directory";
    WriteSettingsFile("win.ini.bak", "x");
    EXPECT_FALSE(watch.drain());
}

TEST_F(IniWatchTest, NoticesWinIniInADirectoryCreatedLater) {
    IniWatch watch;  // neither config/ nor config/horovane exists yet
    ASSERT_GE(watch.fd(), 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsDir())) << "the watch creates nothing";
    std::filesystem::create_directories(root_ / "config");
    EXPECT_FALSE(watch.drain());
    std::filesystem::create_directories(SettingsDir());
    EXPECT_FALSE(watch.drain());
    ASSERT_TRUE(WriteProfileString("intl", "sDate", "."));
    EXPECT_TRUE(watch.drain());

    // The directory goes away with the file, and comes back.
    std::filesystem::remove_all(SettingsDir());
    EXPECT_TRUE(watch.drain());
    ASSERT_TRUE(WriteProfileString("intl", "sDate", "-"));  // mkdir and file at once
    EXPECT_TRUE(watch.drain());
    WriteSettingsFile("WIN.INI", "[intl]\n");
    EXPECT_TRUE(watch.drain());
}

}  // namespace
