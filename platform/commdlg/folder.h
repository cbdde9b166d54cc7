// What the Open dialog shows of the file system: a folder's files matching the patterns and
// its subfolders, sorted as the lists sort; paths typed by the user made whole; the places
// the Drives box offers.
#pragma once

#include <string>
#include <vector>

namespace platform::commdlg {

struct FolderListing {
    bool readable = false;             // false: the folder could not be opened; both lists are empty
    std::vector<std::string> files;    // names matching the patterns, case-insensitively sorted
    std::vector<std::string> folders;  // subfolder names, likewise
};

// Hidden entries (a leading '.') are left out; links count as what they point at.
FolderListing list_folder(const std::string& folder, const std::string& patterns);

// Whether a name matches one of the ';'-separated patterns, ignoring case ("*.WAV" matches
// "bell.wav"; "*.*" matches every name).
bool matches_patterns(const std::string& name, const std::string& patterns);
bool has_wildcards(const std::string& text);

// A path typed in the dialog made absolute and plain: relative to folder, "~" for the home
// folder, "." and ".." folded, no doubled or trailing '/'.
std::string resolve_path(const std::string& folder, const std::string& typed);
std::string parent_of(const std::string& path);
std::string name_of(const std::string& path);
// The folders from the root down to path: "/", "/home", "/home/user".
std::vector<std::string> path_chain(const std::string& path);
bool is_folder(const std::string& path);
bool exists(const std::string& path);

// The Drives box: the root, the home folder and mounted removable media (under /media,
// /run/media and /mnt), each once.
std::vector<std::string> drive_places();

// The process's current folder, "/" when it cannot be told.
std::string current_folder();

}  // namespace platform::commdlg
