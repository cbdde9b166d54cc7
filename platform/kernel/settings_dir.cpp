/*
 * Finds one directory for settings from the environment, falling back on the password database,
 * and creates it on request. No path is kept between calls, so each call sees the environment of
 * that moment. An empty path means that none was found, and callers must test for it before
 * joining a file name.
 */
#include "platform/kernel/settings_dir.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform::kernel {

namespace {

std::string home_directory() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return {};
}

bool is_directory(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string settings_directory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') return std::string(config) + "/horovane";
    const std::string home = home_directory();
    if (home.empty()) return {};
    return home + "/.config/horovane";
}

bool make_settings_directory() {
    const std::string directory = settings_directory();
    if (directory.empty()) return false;
    if (is_directory(directory)) return true;
    // Create each missing component in turn, like mkdir -p.
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string prefix = directory.substr(0, slash);
        // An existing component is no error here, even if it is a plain file; the check after the
        // loop settles that for the last one.
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    return is_directory(directory);
}

}  // namespace platform::kernel
