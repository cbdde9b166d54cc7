// A fresh settings directory for each test: XDG_CONFIG_HOME and HOME point into a new
// temporary directory, the zone is UTC and the locale C, and the computer's clock is real.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/computer_clock.h"

class SettingsDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "horovane-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("HOME", (root_ / "home").c_str(), 1);
        SetZone("UTC");
        setenv("LC_ALL", "C", 1);
        unsetenv("LC_TIME");
        unsetenv("LANG");
        platform::kernel::set_wall_clock_source(nullptr);
    }

    void TearDown() override {
        platform::kernel::set_wall_clock_source(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    static void SetZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

    std::filesystem::path SettingsDir() const { return root_ / "config" / "horovane"; }
    std::filesystem::path SettingsFile(const char* name) const { return SettingsDir() / name; }

    void WriteFile(const std::filesystem::path& path, const std::string& text) const {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    void WriteSettingsFile(const char* name, const std::string& text) const {
        WriteFile(SettingsFile(name), text);
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path root_;
};
