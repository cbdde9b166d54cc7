// Profile files on disk: where a name lives, reading a file whole, and changing it without
// ever losing data. Every change reads the current file under an advisory lock (flock on the
// file itself, so no lock file is left), edits the text in memory and replaces the file
// atomically (a temporary file in the same directory, written, fsynced, renamed over the old
// one, then the directory fsynced). A writer killed at any moment leaves the old file or the
// new one, never a mixture, and two processes writing at once keep each other's keys. Nothing
// is cached between calls, except inside a write group, which holds the lock for its whole
// life, and a read group, which reads the file once.
//
// Only a regular file is read; anything else (a FIFO, a device) reads as empty and is never
// opened. Only a regular file owned by this process's user, writable by that user and no
// larger than 1 MB is written, keeping its mode and group; a link is followed only to such a
// file. A file larger than 1 MB reads as empty. Each refused or failed write is said on
// stderr, once while the same problem stays.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::kernel {

struct ProfilePath {
    std::string directory;  // holds the file, its lock file and its temporary file
    std::string name;       // the file's name in that directory
    bool in_settings_directory = false;
    std::string full() const { return directory + "/" + name; }
};

// A bare name lives in the settings directory and may not climb out of it ("..", "." and
// names with '/' or '\' other than absolute paths are refused); an absolute path is taken
// as given. Nothing when the name is refused or no settings directory can be found.
std::optional<ProfilePath> resolve_profile_path(const char* file);
// The same for a write, which says once on stderr when a plain name has no home to go in.
std::optional<ProfilePath> resolve_profile_path_to_write(const char* file);

// The text a reader sees now: the open write group's copy, else the open read group's, else
// the file; a missing, unreadable or refused file reads as empty text.
std::string read_profile_text(const ProfilePath& path);

// Applies edit to the file's text under the lock and writes the result back if it changed.
// Inside a write group for the same file, edits the group's copy instead. False when the
// file could not be read or replaced; the old file is then left as it was.
bool edit_profile(const ProfilePath& path, const std::function<void(std::string&)>& edit);

// Write groups: while one is open for a file, this process holds its lock and its edits
// collect in memory; closing the outermost one writes them as one replacement. Groups for
// the same file nest. begin gives a token for end; end answers whether the file now holds
// the group's edits.
int begin_profile_group(const char* file);
bool end_profile_group(int token);

// Read groups: while one is open for a file, reads see the text it read at its start. Groups
// for the same file nest. begin gives a token for end (0 for a refused name).
int begin_profile_read(const char* file);
void end_profile_read(int token);

// The open groups and the problems said, which the running runtime owns.
struct ProfileState;
struct ProfileStateDeleter {
    void operator()(ProfileState* state) const;
};
std::unique_ptr<ProfileState, ProfileStateDeleter>& profile_state_slot();

}  // namespace platform::kernel
