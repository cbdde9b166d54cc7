#include "platform/kernel/profile_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/kernel/settings_dir.h"

namespace platform::kernel {

namespace {

constexpr mode_t NEW_FILE_MODE = 0600;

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

// The file's contents as a writer needs them: the text, and the permission bits to keep.
struct FileContents {
    std::string text;
    mode_t mode = NEW_FILE_MODE;
};

// Reads a whole regular file. A missing file is empty; anything else that cannot be read
// (a directory, no permission, an I/O error) is nothing.
std::optional<FileContents> read_file(const std::string& path) {
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) return FileContents{};
        return std::nullopt;
    }
    struct stat info{};
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    FileContents contents;
    contents.mode = info.st_mode & 07777;
    contents.text.resize(static_cast<size_t>(info.st_size));
    size_t used = 0;
    for (;;) {
        if (used == contents.text.size()) contents.text.resize(used + 4096);
        const ssize_t got = read(fd.get(), contents.text.data() + used, contents.text.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        used += static_cast<size_t>(got);
    }
    contents.text.resize(used);
    return contents;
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

// The file a replacement lands on: the path itself, or what a symbolic link there points at,
// so that a settings file linked from elsewhere stays linked.
std::string replacement_target(const std::string& path) {
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

bool sync_directory(const std::string& directory) {
    FileDescriptor fd(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.valid() && fsync(fd.get()) == 0;
}

// Replaces target with text. Called with the lock held, so the temporary file's fixed name is
// ours alone; one left behind by a writer that was killed is simply replaced.
bool replace_file(const std::string& target, std::string_view text, mode_t mode) {
    const std::string directory = directory_of(target);
    const std::string temporary = directory + "/." + target.substr(target.rfind('/') + 1) + ".tmp";
    unlink(temporary.c_str());
    FileDescriptor fd(
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, NEW_FILE_MODE));
    if (!fd.valid()) return false;
    const bool written = fchmod(fd.get(), mode) == 0 && write_all(fd.get(), text) &&
                         fsync(fd.get()) == 0 && fd.close_checked();
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    // The new file is in place; a failed directory sync only weakens its durability.
    sync_directory(directory);
    return true;
}

// Takes the exclusive lock that serialises every writer of the file.
FileDescriptor lock_profile(const ProfilePath& path) {
    if (path.in_settings_directory && !make_settings_directory()) return FileDescriptor();
    const std::string lock_path = path.directory + "/." + path.name + ".lock";
    FileDescriptor fd(open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, NEW_FILE_MODE));
    if (!fd.valid()) return fd;
    while (flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return FileDescriptor();
    }
    return fd;
}

struct WriteGroup {
    int token = 0;
    std::string full_path;
    int depth = 0;
    FileDescriptor lock;
    bool usable = false;  // the lock is held and the file was read
    std::string target;
    FileContents contents;
    std::string original;
};

// The open write groups of this process (one thread; groups are short-lived scopes).
std::vector<std::unique_ptr<WriteGroup>> open_groups;
int last_group_token = 0;

WriteGroup* find_group(const std::string& full_path) {
    for (auto& group : open_groups) {
        if (group->full_path == full_path) return group.get();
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
    if (WriteGroup* group = find_group(path.full()); group && group->usable) {
        return group->contents.text;
    }
    std::optional<FileContents> contents = read_file(path.full());
    return contents ? std::move(contents->text) : std::string();
}

bool edit_profile(const ProfilePath& path, const std::function<void(std::string&)>& edit) {
    if (WriteGroup* group = find_group(path.full())) {
        if (!group->usable) return false;
        edit(group->contents.text);
        return true;
    }
    FileDescriptor lock = lock_profile(path);
    if (!lock.valid()) return false;
    const std::string target = replacement_target(path.full());
    std::optional<FileContents> contents = read_file(target);
    if (!contents) return false;
    const std::string original = contents->text;
    edit(contents->text);
    if (contents->text == original) return true;
    return replace_file(target, contents->text, contents->mode);
}

int begin_profile_group(const char* file) {
    const std::optional<ProfilePath> path = resolve_profile_path(file);
    if (!path) return 0;
    if (WriteGroup* group = find_group(path->full())) {
        ++group->depth;
        return group->token;
    }
    auto group = std::make_unique<WriteGroup>();
    group->token = ++last_group_token;
    group->full_path = path->full();
    group->depth = 1;
    group->lock = lock_profile(*path);
    if (group->lock.valid()) {
        group->target = replacement_target(path->full());
        if (std::optional<FileContents> contents = read_file(group->target)) {
            group->contents = std::move(*contents);
            group->original = group->contents.text;
            group->usable = true;
        }
    }
    open_groups.push_back(std::move(group));
    return open_groups.back()->token;
}

bool end_profile_group(int token) {
    for (auto it = open_groups.begin(); it != open_groups.end(); ++it) {
        WriteGroup& group = **it;
        if (group.token != token) continue;
        if (--group.depth > 0) return group.usable;
        bool done = group.usable;
        if (group.usable && group.contents.text != group.original) {
            done = replace_file(group.target, group.contents.text, group.contents.mode);
        }
        open_groups.erase(it);
        return done;
    }
    return false;
}

}  // namespace platform::kernel
