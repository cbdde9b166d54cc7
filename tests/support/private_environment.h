// A private home for a test, so that it never reads or writes the user's own settings: HOME,
// XDG_CONFIG_HOME and XDG_CACHE_HOME point into a fresh temporary directory, and the time zone
// and the locale are pinned. The directory goes with the object; the variables keep pointing
// at it, so that a late save cannot reach the user's own files.
#pragma once

#include <string>

namespace testing_support {

class PrivateEnvironment {
public:
    explicit PrivateEnvironment(const char* tz = "UTC");
    ~PrivateEnvironment();
    PrivateEnvironment(const PrivateEnvironment&) = delete;
    PrivateEnvironment& operator=(const PrivateEnvironment&) = delete;

    // The temporary directory; HOME is its "home", XDG_CONFIG_HOME its "config".
    const std::string& directory() const { return directory_; }
    std::string settings_directory() const { return directory_ + "/config/horovane"; }

    // Points the variables at the directory and pins the zone and the locale (again).
    void pin() const;
    // Pins the zone for the rest of the test.
    static void set_zone(const char* tz);

private:
    std::string directory_;
    std::string tz_;
};

}  // namespace testing_support
