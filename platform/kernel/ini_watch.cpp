#include "platform/kernel/ini_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/kernel/settings_dir.h"

namespace platform::kernel {

namespace {

constexpr uint32_t FILE_EVENTS = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t SELF_EVENTS = IN_DELETE_SELF | IN_MOVE_SELF;

bool is_directory(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool is_file(const std::string& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0;
}

std::string parent_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

IniWatch::IniWatch() : IniWatch(settings_directory(), "WIN.INI") {}

IniWatch::IniWatch(std::string directory, std::string file_name)
    : directory_(std::move(directory)), file_name_(std::move(file_name)) {
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
    if (directory_.empty() || directory_.front() != '/') return;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) arm();
}

IniWatch::~IniWatch() {
    if (fd_ >= 0) close(fd_);
}

void IniWatch::arm() {
    std::string target = directory_;
    while (target != "/" && !is_directory(target)) target = parent_of(target);
    if (target == watched_ && watch_ >= 0) return;
    if (watch_ >= 0) inotify_rm_watch(fd_, watch_);
    watched_ = target;
    // On the directory itself the file's events matter; on an ancestor only the appearance
    // (or removal) of the next directory down.
    const uint32_t events = target == directory_ ? FILE_EVENTS | SELF_EVENTS
                                                 : IN_CREATE | IN_MOVED_TO | SELF_EVENTS | IN_ONLYDIR;
    watch_ = inotify_add_watch(fd_, target.c_str(), events);
}

bool IniWatch::drain() {
    if (fd_ < 0) return false;
    bool changed = false;
    bool rearm = false;
    bool watch_gone = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        for (ssize_t offset = 0; offset < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            const char* name = buffer + offset + sizeof(inotify_event);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                // Events were lost: the file may have changed, and the watch may be stale.
                changed = true;
                rearm = true;
                continue;
            }
            if (event.wd != watch_) continue;
            if (event.mask & (SELF_EVENTS | IN_IGNORED)) {
                rearm = true;
                watch_gone = watch_gone || (event.mask & (IN_DELETE_SELF | IN_IGNORED));
                if (watched_ == directory_) changed = true;  // the file went with its directory
                continue;
            }
            if (watched_ == directory_) {
                if (event.len > 0 && file_name_ == name) changed = true;
            } else {
                rearm = true;  // a directory on the way down may have appeared
            }
        }
    }
    if (rearm) {
        const bool was_on_directory = watched_ == directory_;
        if (watch_gone) watch_ = -1;  // the kernel has dropped it already
        watched_.clear();
        arm();
        // The file may have been created between the directory's appearance and the new watch.
        if (!was_on_directory && watched_ == directory_ && is_file(directory_ + "/" + file_name_)) {
            changed = true;
        }
    }
    return changed;
}

}  // namespace platform::kernel
