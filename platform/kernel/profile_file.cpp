#include "platform/kernel/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/kernel/settings_dir.h"

namespace platform::kernel {

namespace {

constexpr mode_t NEW_FILE_MODE = 0600;
// Larger than any settings file a program of ours writes; such a file is not ours to parse.
constexpr off_t LARGEST_PROFILE = 1 << 20;
// Far longer than a save of ours holds the lock, even with its fsync on a busy disk or with
// another clock's saves one after another; timed by the clock, so that it bounds the real time
// a save can hang.
constexpr std::chrono::milliseconds LOCK_WAIT{2000};
constexpr int LOCK_POLL_MS = 5;
constexpr const char* TOO_LARGE = "larger than any settings file (1 MB): read as empty and never written";

std::map<std::string, std::string>& said_problems();

void report_problem(const std::string& path, const std::string& why) {
    std::string& said = said_problems()[path];
    if (said == why) return;
    said = why;
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, path.c_str(), why.c_str());
}

void forget_problem(const std::string& path) { said_problems().erase(path); }

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    void reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    // Closes now and reports whether the close succeeded (it can report a late write error).
    bool close_checked() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int fd_;
};

// The file's contents as a writer needs them: the text, and the permission bits and group to
// keep.
struct FileContents {
    std::string text;
    mode_t mode = NEW_FILE_MODE;
    gid_t group = static_cast<gid_t>(-1);  // -1: whatever a new file gets
};

// Reads what an open descriptor holds, up to LARGEST_PROFILE + 1 bytes.
std::optional<std::string> read_descriptor(int fd, off_t size_hint) {
    std::string text;
    text.resize(static_cast<size_t>(std::min<off_t>(size_hint, LARGEST_PROFILE + 1)));
    size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            if (used > static_cast<size_t>(LARGEST_PROFILE)) break;
            text.resize(std::min<size_t>(used + 4096, LARGEST_PROFILE + 1));
        }
        const ssize_t got = pread(fd, text.data() + used, text.size() - used, static_cast<off_t>(used));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        used += static_cast<size_t>(got);
    }
    text.resize(used);
    return text;
}

// Why a file may not be written, or nothing when it may.
std::optional<std::string> write_refusal(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return "not saved: it is not a regular file";
    if (info.st_uid != geteuid()) return "not saved: it belongs to another user";
    if ((info.st_mode & S_IWUSR) == 0) return "not saved: it is read-only";
    if (info.st_size > LARGEST_PROFILE) return TOO_LARGE;
    return std::nullopt;
}

// Reads a file for a reader. Only a regular file is opened: a FIFO would block the open for
// good and a device may act on it, so the file is looked at first, and opened without blocking
// in case it is swapped meanwhile. A missing, unreadable or odd file reads as empty; one
// larger than any settings file is left alone, and said so once.
std::string read_for_reader(const std::string& path) {
    struct stat info{};
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid() || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    if (info.st_size > LARGEST_PROFILE) {
        report_problem(path, TOO_LARGE);
        return {};
    }
    std::optional<std::string> text = read_descriptor(fd.get(), info.st_size);
    if (!text || text->size() > static_cast<size_t>(LARGEST_PROFILE)) return {};
    return std::move(*text);
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        text.remove_prefix(static_cast<size_t>(put));
    }
    return true;
}

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool sync_directory(const std::string& directory) {
    FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && fsync(fd.get()) == 0;
}

// Replaces target with text. Called with the lock held, so the temporary file's fixed name is
// ours alone; one left behind by a writer that was killed is simply replaced.
bool replace_file(const std::string& target, std::string_view text, const FileContents& kept) {
    const std::string directory = directory_of(target);
    const std::string temporary = directory + "/." + target.substr(target.rfind('/') + 1) + ".tmp";
    unlink(temporary.c_str());
    FileDescriptor fd(
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NEW_FILE_MODE));
    if (!fd.valid()) return false;
    // The old file's group where we may give it (else ours stays); the owner is ours either way.
    if (kept.group != static_cast<gid_t>(-1)) {
        [[maybe_unused]] const int given = fchown(fd.get(), static_cast<uid_t>(-1), kept.group);
    }
    const bool written = fchmod(fd.get(), kept.mode) == 0 && write_all(fd.get(), text) &&
                         fsync(fd.get()) == 0 && fd.close_checked();
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        errno = error;
        return false;
    }
    // The new file is in place; a failed directory sync only weakens its durability.
    sync_directory(directory);
    return true;
}

// The settings file, locked for writing: the lock is an flock on the file itself, so nothing is
// left beside it. The file is replaced by a rename, so a writer that waited for the lock checks
// that its descriptor is still the file at the path, and starts again when it is not.
struct LockedFile {
    FileDescriptor fd;
    std::string target;    // the file a replacement lands on (a link's end)
    bool created = false;  // the file did not exist: an empty one was made to hold the lock
    FileContents contents;
};

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The file a replacement lands on: the path itself, or the end of a symbolic link there, so
// that a settings file linked from elsewhere stays linked. Nothing when the link leads nowhere.
std::optional<std::string> replacement_target(const std::string& path) {
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
    return std::string(resolved);
}

// Waits a bounded time for the exclusive lock: another clock holds it only for one save, and
// a program that holds it for good must not hang a save (nor the end of a session) with it.
bool take_lock(int fd, std::string& why) {
    const auto give_up = std::chrono::steady_clock::now() + LOCK_WAIT;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why = std::string("not saved: ") + std::strerror(errno);
            return false;
        }
        if (std::chrono::steady_clock::now() >= give_up) {
            why = "not saved: another program keeps it locked";
            return false;
        }
        usleep(LOCK_POLL_MS * 1000);
    }
}

// Takes the exclusive lock that serialises every writer of the file and reads it. Nothing, with
// why, when the file may not be written or the lock cannot be had.
std::optional<LockedFile> lock_profile(const ProfilePath& path, std::string& why) {
    if (path.in_settings_directory && !make_settings_directory()) {
        why = "not saved: the settings directory cannot be made";
        return std::nullopt;
    }
    for (;;) {
        LockedFile locked;
        const std::optional<std::string> target = replacement_target(path.full());
        if (!target) {
            why = "not saved: it is a link that leads to no file";
            return std::nullopt;
        }
        locked.target = *target;
        struct stat before{};
        if (lstat(locked.target.c_str(), &before) == 0) {
            if (const std::optional<std::string> refusal = write_refusal(before)) {
                why = *refusal;
                return std::nullopt;
            }
            locked.fd = FileDescriptor(open(locked.target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        } else if (errno == ENOENT) {
            locked.fd = FileDescriptor(
                open(locked.target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NEW_FILE_MODE));
            locked.created = locked.fd.valid();
            if (!locked.fd.valid() && errno == EEXIST) continue;
        }
        if (!locked.fd.valid()) {
            why = std::string("not saved: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (!take_lock(locked.fd.get(), why)) {
            if (locked.created) unlink(locked.target.c_str());
            return std::nullopt;
        }
        struct stat held{};
        struct stat now{};
        if (fstat(locked.fd.get(), &held) != 0 || lstat(locked.target.c_str(), &now) != 0 || !same_file(held, now)) {
            continue;  // replaced or removed while we waited
        }
        if (const std::optional<std::string> refusal = write_refusal(held)) {
            why = *refusal;
            return std::nullopt;
        }
        std::optional<std::string> text = read_descriptor(locked.fd.get(), held.st_size);
        if (!text || text->size() > static_cast<size_t>(LARGEST_PROFILE)) {
            why = text ? TOO_LARGE : std::string("not saved: ") + std::strerror(errno);
            if (locked.created) unlink(locked.target.c_str());
            return std::nullopt;
        }
        locked.contents.text = std::move(*text);
        if (!locked.created) {
            locked.contents.mode = held.st_mode & 07777;
            locked.contents.group = held.st_gid;
        }
        return locked;
    }
}

// Writes the edited text, or leaves the disk as it was: an empty file made only to hold the
// lock goes again. Called with the lock held.
bool finish_write(LockedFile& locked, const std::string& original, const std::string& display_path) {
    const bool changed = locked.contents.text != original;
    bool done = true;
    if (changed && locked.contents.text.size() > static_cast<size_t>(LARGEST_PROFILE)) {
        // It could not be read back.
        done = false;
        report_problem(display_path, "not saved: it would grow larger than any settings file (1 MB)");
    } else if (changed) {
        done = replace_file(locked.target, locked.contents.text, locked.contents);
        if (!done) report_problem(display_path, std::string("not saved: ") + std::strerror(errno));
    }
    if (locked.created && (!changed || !done)) unlink(locked.target.c_str());
    if (done) forget_problem(display_path);
    return done;
}

struct WriteGroup {
    int token = 0;
    std::string full_path;
    int depth = 0;
    std::optional<LockedFile> locked;  // held for the group's life; nothing when refused
    std::string original;
};

// Read groups: one reading of the file serves every key read while the group is open.
struct ReadGroup {
    int token = 0;
    std::string full_path;
    int depth = 0;
    std::string text;
};

}  // namespace

// What the profile functions keep while the runtime runs (one thread; groups are
// short-lived scopes).
struct ProfileState {
    std::vector<std::unique_ptr<WriteGroup>> open_groups;
    std::vector<ReadGroup> open_read_groups;
    int last_group_token = 0;
    // What was last said about each file, so that a problem that stays is said once.
    std::map<std::string, std::string> said;
};

void ProfileStateDeleter::operator()(ProfileState* state) const { delete state; }

namespace {

ProfileState& profile_state() {
    std::unique_ptr<ProfileState, ProfileStateDeleter>& slot = profile_state_slot();
    if (!slot) slot.reset(new ProfileState);
    return *slot;
}

std::map<std::string, std::string>& said_problems() { return profile_state().said; }

WriteGroup* find_group(const std::string& full_path) {
    for (auto& group : profile_state().open_groups) {
        if (group->full_path == full_path) return group.get();
    }
    return nullptr;
}

ReadGroup* find_read_group(const std::string& full_path) {
    for (ReadGroup& group : profile_state().open_read_groups) {
        if (group.full_path == full_path) return &group;
    }
    return nullptr;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

std::optional<ProfilePath> resolve_profile_path(const char* file) {
    if (file == nullptr || file[0] == '\0') return std::nullopt;
    const std::string_view name(file);
    if (name.front() == '/') {
        const size_t slash = name.rfind('/');
        const std::string_view base = name.substr(slash + 1);
        if (base.empty() || base == "." || base == "..") return std::nullopt;
        return ProfilePath{slash == 0 ? "/" : std::string(name.substr(0, slash)), std::string(base), false};
    }
    for (char c : name) {
        if (is_separator(c)) return std::nullopt;
    }
    if (name == "." || name == "..") return std::nullopt;
    std::string directory = settings_directory();
    if (directory.empty()) return std::nullopt;
    return ProfilePath{std::move(directory), std::string(name), true};
}

std::string read_profile_text(const ProfilePath& path) {
    const std::string full = path.full();
    if (WriteGroup* group = find_group(full); group && group->locked) return group->locked->contents.text;
    if (ReadGroup* group = find_read_group(full)) return group->text;
    return read_for_reader(full);
}

bool edit_profile(const ProfilePath& path, const std::function<void(std::string&)>& edit) {
    if (WriteGroup* group = find_group(path.full())) {
        if (!group->locked) return false;
        edit(group->locked->contents.text);
        return true;
    }
    std::string why;
    std::optional<LockedFile> locked = lock_profile(path, why);
    if (!locked) {
        report_problem(path.full(), why);
        return false;
    }
    const std::string original = locked->contents.text;
    edit(locked->contents.text);
    return finish_write(*locked, original, path.full());
}

std::optional<ProfilePath> resolve_profile_path_to_write(const char* file) {
    std::optional<ProfilePath> path = resolve_profile_path(file);
    if (!path && file != nullptr && file[0] != '\0' && file[0] != '/' && settings_directory().empty()) {
        report_problem(file, "not saved: there is no home directory to keep settings in");
    }
    return path;
}

int begin_profile_group(const char* file) {
    const std::optional<ProfilePath> path = resolve_profile_path_to_write(file);
    if (!path) return 0;
    if (WriteGroup* group = find_group(path->full())) {
        ++group->depth;
        return group->token;
    }
    auto group = std::make_unique<WriteGroup>();
    group->token = ++profile_state().last_group_token;
    group->full_path = path->full();
    group->depth = 1;
    std::string why;
    group->locked = lock_profile(*path, why);
    if (group->locked) {
        group->original = group->locked->contents.text;
    } else {
        report_problem(group->full_path, why);
    }
    std::vector<std::unique_ptr<WriteGroup>>& groups = profile_state().open_groups;
    groups.push_back(std::move(group));
    return groups.back()->token;
}

bool end_profile_group(int token) {
    std::vector<std::unique_ptr<WriteGroup>>& open_groups = profile_state().open_groups;
    for (auto it = open_groups.begin(); it != open_groups.end(); ++it) {
        WriteGroup& group = **it;
        if (group.token != token) continue;
        if (--group.depth > 0) return group.locked.has_value();
        const bool done = group.locked && finish_write(*group.locked, group.original, group.full_path);
        open_groups.erase(it);
        return done;
    }
    return false;
}

int begin_profile_read(const char* file) {
    const std::optional<ProfilePath> path = resolve_profile_path(file);
    if (!path) return 0;
    if (ReadGroup* group = find_read_group(path->full())) {
        ++group->depth;
        return group->token;
    }
    ReadGroup group;
    group.token = ++profile_state().last_group_token;
    group.full_path = path->full();
    group.depth = 1;
    group.text = read_profile_text(*path);
    std::vector<ReadGroup>& groups = profile_state().open_read_groups;
    groups.push_back(std::move(group));
    return groups.back().token;
}

void end_profile_read(int token) {
    std::vector<ReadGroup>& open_read_groups = profile_state().open_read_groups;
    for (auto it = open_read_groups.begin(); it != open_read_groups.end(); ++it) {
        if (it->token != token) continue;
        if (--it->depth == 0) open_read_groups.erase(it);
        return;
    }
}

}  // namespace platform::kernel
