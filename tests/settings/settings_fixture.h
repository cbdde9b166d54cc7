// A fresh settings directory for each test (a private environment: XDG_CONFIG_HOME and HOME
// in a new temporary directory, the zone UTC and the locale C), and the computer's clock real.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/kernel/computer_clock.h"
#include "tests/support/private_environment.h"

// Gives each test its own private environment and root directory before the body runs and drops
// the environment afterwards. The wall clock source is set to null at both ends, so a time pinned
// by one test can't reach the next. Derived fixtures call this SetUp first and this TearDown last,
// because root_ and the path helpers need the environment. Files are written and read in binary,
// so comparisons see the bytes as they lie on disk.
class SettingsDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment_ = std::make_unique<testing_support::PrivateEnvironment>();
        root_ = environment_->directory();
        platform::kernel::set_wall_clock_source(nullptr);
    }

    void TearDown() override {
        platform::kernel::set_wall_clock_source(nullptr);
        environment_.reset();
    }

    static void SetZone(const char* zone) { testing_support::PrivateEnvironment::set_zone(zone); }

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

    // A path that can't be opened gives an empty string, not a failure.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<testing_support::PrivateEnvironment> environment_;
    std::filesystem::path root_;
};
