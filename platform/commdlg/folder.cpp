// Folder listings, patterns and paths for the Open dialog.
#include "platform/commdlg/folder.h"

#include <dirent.h>
#include <fnmatch.h>
#include <mntent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/user/list_box.h"

namespace platform::commdlg {

namespace {

// Reads folders, matches names against patterns and works on paths for the dialog. resolve_path
// gives the absolute, plain form that parent_of, name_of and path_chain count on, and these work
// on the text alone without asking the file system. Failures come back as plain values, such as an
// unreadable listing, false or "/". No state is kept between calls.
bool sorted_before(const std::string& a, const std::string& b) { return user::compare_item_text(a, b) < 0; }

// A mount point as /proc/self/mounts writes it: blanks and backslashes as octal escapes.
bool under(const std::string& path, const std::string& prefix) {
    // The path must be longer than the prefix, so "/mnt/" itself does not count as under "/mnt/".
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool has_wildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool matches_patterns(const std::string& name, const std::string& patterns) {
    size_t start = 0;
    // For "a;b" the parts start at 0 and 2; start then becomes 4, past the size of 3, and the loop
    // ends.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string pattern = patterns.substr(start, end - start);
        // In a part of blanks alone nothing is found, and the erase empties it.
        pattern.erase(0, pattern.find_first_not_of(' '));
        while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
        if (pattern == "*.*") pattern = "*";  // every name, with or without a dot
        if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
        start = end + 1;
    }
    return false;
}

FolderListing list_folder(const std::string& folder, const std::string& patterns) {
    FolderListing listing;
    // The pointer closes the folder on every way out.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return listing;
    // Set as soon as the folder opens, so an empty folder can be told from an unreadable one.
    listing.readable = true;
    const int dir_fd = dirfd(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.') continue;
        bool is_dir = entry->d_type == DT_DIR;
        bool is_file = entry->d_type == DT_REG;
        // Some file systems do not tell the type, and a link tells only that it is one; both need
        // a stat, which follows links here.
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st;
            if (fstatat(dir_fd, entry->d_name, &st, 0) != 0) continue;  // a dangling link
            is_dir = S_ISDIR(st.st_mode);
            is_file = S_ISREG(st.st_mode);
        }
        // Patterns do not apply to folders; devices, sockets and pipes go into neither list.
        if (is_dir) {
            listing.folders.push_back(name);
        } else if (is_file && matches_patterns(name, patterns)) {
            listing.files.push_back(name);
        }
    }
    std::sort(listing.files.begin(), listing.files.end(), sorted_before);
    std::sort(listing.folders.begin(), listing.folders.end(), sorted_before);
    return listing;
}

std::string resolve_path(const std::string& folder, const std::string& typed) {
    std::string path = typed;
    // Only "~" alone or before a '/' means the home folder; "~x" is an ordinary name in folder.
    if (path == "~" || path.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        path = std::string(home && *home ? home : "/") + path.substr(1);
    } else if (path.empty() || path[0] != '/') {
        path = folder + "/" + path;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            // At the root ".." is dropped. The folding is by text: "/home/user/../x" gives
            // "/home/x", even where user is a link to elsewhere.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    // When every part folds away, the root is left.
    return out.empty() ? "/" : out;
}

std::string parent_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "/home" has its one slash at 0, and its parent is the root; the root is its own parent.
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::vector<std::string> path_chain(const std::string& path) {
    std::vector<std::string> chain{"/"};
    // Past the leading '/', "/home/user" is cut at 5 and 10. For "/" the loop does not run and the
    // root stands alone.
    size_t at = 1;
    while (at < path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        chain.push_back(path.substr(0, end));
        at = end + 1;
    }
    return chain;
}

bool is_folder(const std::string& path) {
    struct stat st;
    // Links are followed, and any failure of stat counts as no folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> drive_places() {
    // The root is always first, so the list is never empty and drive_of_folder can start from
    // index 0.
    std::vector<std::string> places{"/"};
    const char* home = std::getenv("HOME");
    if (home && *home) {
        // Made plain, so that a trailing '/' in HOME does not hide that a mount point is the same
        // folder.
        const std::string h = resolve_path("/", home);
        if (h != "/" && is_folder(h)) places.push_back(h);
    }
    // getmntent undoes the kernel's octal escapes in mount points.
    FILE* mounts = setmntent("/proc/self/mounts", "r");
    if (!mounts) return places;
    while (const mntent* entry = getmntent(mounts)) {
        const std::string where = entry->mnt_dir;
        if (!under(where, "/media/") && !under(where, "/run/media/") && !under(where, "/mnt/")) continue;
        // A folder mounted over more than once is still listed once.
        if (std::find(places.begin(), places.end(), where) == places.end()) places.push_back(where);
    }
    endmntent(mounts);
    return places;
}

std::string current_folder() {
    char buffer[4096];
    // Fails when the folder has been removed or its path does not fit the buffer.
    if (!getcwd(buffer, sizeof buffer)) return "/";
    return resolve_path("/", buffer);
}

}  // namespace platform::commdlg
