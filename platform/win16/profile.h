// KERNEL: the profile (INI) functions. A bare file name lives in the settings directory, the
// stand-in for the Windows directory ($XDG_CONFIG_HOME/horovane, else ~/.config/horovane);
// an absolute path is taken as given. Nothing is cached between calls, so several running
// programs can share a file; writes replace the file atomically under a lock and never
// drop another writer's keys. Only a regular file is read (anything else reads as empty), and
// only a regular file of the user's own that is not read-only is written; a file larger than
// 1 MB reads as empty and is never written. A refused or failed write is said once on stderr.
#pragma once

#include "platform/win16/types.h"

// The key's value by the number rule: blanks skipped, an optional sign (the settings file
// stores negative window positions, which the Windows reader would turn into 0), digits up to
// the first non-digit. A key present without digits reads 0, as in Windows; a missing file,
// section or key gives defaultValue. The result is the low 16 bits: -4 comes back as 0xFFFC.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file);

// Copies the key's value, cut to size - 1 characters and terminated, and returns the count
// copied; the default (trailing blanks dropped) when the file, section or key is missing.
// A NULL key lists the section's key names, a NULL section the file's section names, each
// terminated, with one more terminator at the end (a cut list returns size - 2).
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR file);

// Sets the key, creating the file, section and key as needed; keeps every other line,
// comments and blank lines included. A NULL value deletes the key, a NULL key the whole
// section. A name or value is cut at its first CR or LF, so it cannot split a line; a value
// with blanks at its ends (or wrapped in quotes) is stored in double quotes and reads back
// unchanged. FALSE when the file could not be written; the old file is then untouched.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// The same on WIN.INI. In section [intl] a key that WIN.INI lacks takes the user's LC_TIME
// locale's value (date order and separator, 12/24-hour, designators and their place) before
// the default; the C and POSIX locales have no regional settings.
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// Not a Windows interface. While a group exists, this process holds the file's write lock and
// WritePrivateProfileString changes a copy in memory (which reads of the file see); the end of
// the group writes all the changes as one atomic replacement. So a save of many keys costs one
// replacement, and another process sees all of it or none of it. Groups on one file nest.
class ProfileWriteGroup {
public:
    explicit ProfileWriteGroup(LPCSTR file);
    ~ProfileWriteGroup();
    ProfileWriteGroup(const ProfileWriteGroup&) = delete;
    ProfileWriteGroup& operator=(const ProfileWriteGroup&) = delete;
    // Ends the group now: TRUE when the file holds its changes (FALSE leaves the old file).
    BOOL Commit();

private:
    int token_;
};

// Not a Windows interface. While a group exists, reads of the file see the text read when the
// group began, so loading a whole section reads the file once. Groups on one file nest; an
// open write group for the file still wins.
class ProfileReadGroup {
public:
    explicit ProfileReadGroup(LPCSTR file);
    ~ProfileReadGroup();
    ProfileReadGroup(const ProfileReadGroup&) = delete;
    ProfileReadGroup& operator=(const ProfileReadGroup&) = delete;

private:
    int token_;
};
