/*
 * Gives a test its own directory tree and points the process's environment at it. The constructor
 * makes the directory and calls pin(), which a test can call again after something changed the
 * variables. The environment belongs to the whole process, so two live objects would override each
 * other.
 */
#include "tests/support/private_environment.h"

#include <stdlib.h>
#include <time.h>

#include <filesystem>

namespace testing_support {

namespace fs = std::filesystem;

PrivateEnvironment::PrivateEnvironment(const char* tz) : tz_(tz) {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string.
    std::string pattern = (fs::temp_directory_path() / "horovane-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();  // a test without a home of its own must not run
    directory_ = pattern;
    fs::create_directories(directory_ + "/home");
    pin();
}

void PrivateEnvironment::pin() const {
    setenv("HOME", (directory_ + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (directory_ + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (directory_ + "/cache").c_str(), 1);
    setenv("LC_ALL", "C", 1);
    unsetenv("LC_TIME");
    unsetenv("LANG");
    set_zone(tz_.c_str());
}

PrivateEnvironment::~PrivateEnvironment() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which in a destructor would end
    // the process.
    fs::remove_all(directory_, ignored);
}

void PrivateEnvironment::set_zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
}

}  // namespace testing_support
