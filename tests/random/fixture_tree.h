// A folder tree for the Open dialog to wander in: nesting deeper than the lists show, a
// folder of more files than a 16-bit index counts, names with blanks, newlines, bytes that
// are not UTF-8 and hundreds of characters, a folder nobody may read, and links that loop.
#pragma once

#include <string>

namespace random_run {

// The number of WAV files in the big folder.
inline constexpr int BIG_FOLDER_FILES = 33000;

struct FixtureTree {
    std::string root;
    std::string start;        // three levels below the root: where the Open dialog starts
    std::string sound;        // a playable WAV file
    std::string locked;       // the folder with no permissions
};

// Makes the tree under root (which must not exist yet).
FixtureTree MakeFixtureTree(const std::string& root);
// Gives the locked folder of the tree at root its permissions back, so that the tree can be
// removed; nothing where there is no tree.
void UnlockFixtureTree(const std::string& root);

}  // namespace random_run
