// The Win16 profile functions over the text format (profile_text) and the file rules
// (profile_file).
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/profile_file.h"
#include "platform/kernel/profile_intl.h"
#include "platform/kernel/profile_text.h"
#include "platform/text/utf8.h"
#include "platform/win16/profile.h"

namespace {

using namespace platform::kernel;

constexpr const char* MAIN_PROFILE = "WIN.INI";

// A caller sees a C string: the value ends at its first NUL byte.
std::string_view as_c_text(std::string_view value) { return value.substr(0, value.find('\0')); }

// Needs a size of at least 1, which read_string ensures: at 0, size - 1 would turn into a huge
// size_t. The returned count leaves out the terminator.
int copy_text(std::string_view text, LPSTR buffer, int size) {
    // Never half a character: a cut UTF-8 sequence would be written back as two stray bytes.
    const size_t count = platform::text::fit_bytes(as_c_text(text), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

// A null default counts as empty. Trailing blanks are dropped from defaults only; a value found in
// the file goes to copy_text as it is.
int copy_default(LPCSTR defaultText, LPSTR buffer, int size) {
    std::string_view text = defaultText ? defaultText : "";
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return copy_text(text, buffer, size);
}

// Names one after another, each terminated, and a final terminator.
int copy_name_list(const std::vector<std::string_view>& names, LPSTR buffer, int size) {
    std::string list;
    for (std::string_view name : names) {
        list += as_c_text(name);
        list += '\0';
    }
    // With room for a single byte the list can only be empty, and size - 2 below would be
    // negative.
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    // Each name already carries its terminator, so the 1 is for the final one: "A" and "BC" make 5
    // bytes, need a size of 6 and return 5.
    if (list.size() + 1 <= static_cast<size_t>(size)) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<int>(list.size());
    }
    // A list too long is cut to leave room for two terminators: the same names with a size of 5
    // give 'A', NUL, 'B', NUL, NUL and return 3.
    std::memcpy(buffer, list.data(), static_cast<size_t>(size - 2));
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

// The section must not be null; lookup has ruled that out before it asks.
bool is_intl_section(LPCSTR section) { return strcasecmp(section, "intl") == 0; }

// The value a key has, or nothing. In WIN.INI's [intl] the locale stands in for a missing key.
std::optional<std::string> lookup(LPCSTR section, LPCSTR key, LPCSTR file, bool main_profile) {
    if (section == nullptr || key == nullptr) return std::nullopt;
    if (const std::optional<ProfilePath> path = resolve_profile_path(file)) {
        const std::string text = read_profile_text(*path);
        // Returned as a string of its own, because text is gone once this block ends.
        if (const auto value = find_profile_value(text, section, key)) return std::string(*value);
    }
    // Reached also when the file's path does not resolve, so the locale answers then too; a value
    // in the file wins over it.
    if (main_profile && is_intl_section(section)) return intl_locale_value(key);
    return std::nullopt;
}

// The result is the low 16 bits, for the default as well: -1 comes back as 65535 and 65536 as 0.
UINT read_int(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file, bool main_profile) {
    const std::optional<std::string> value = lookup(section, key, file, main_profile);
    // The default serves only when lookup finds nothing; a value that is present is parsed,
    // whatever its text.
    const int32_t number = value ? parse_profile_number(as_c_text(*value)) : defaultValue;
    return static_cast<UINT>(static_cast<uint32_t>(number) & 0xFFFFu);
}

// A null section lists the sections, a null key lists the keys of one section, and otherwise the
// value or the default is copied. The section is tested first, so with both null the sections are
// listed.
int read_string(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size, LPCSTR file,
                bool main_profile) {
    if (buffer == nullptr || size <= 0) return 0;
    if (section == nullptr || key == nullptr) {
        const std::optional<ProfilePath> path = resolve_profile_path(file);
        // A path that does not resolve reads as empty text, which gives an empty section list or,
        // for a key list, the default.
        const std::string text = path ? read_profile_text(*path) : std::string();
        if (section == nullptr) return copy_name_list(list_profile_sections(text), buffer, size);
        // Only a missing section yields the default; one that is there without keys yields an
        // empty list.
        if (!has_profile_section(text, section)) return copy_default(defaultText, buffer, size);
        return copy_name_list(list_profile_keys(text, section), buffer, size);
    }
    if (const std::optional<std::string> value = lookup(section, key, file, main_profile)) {
        return copy_text(*value, buffer, size);
    }
    return copy_default(defaultText, buffer, size);
}

}  // namespace

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR file) {
    // The false keeps the locale out, even when the file named is WIN.INI.
    return read_int(section, key, defaultValue, file, false);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR file) {
    return read_string(section, key, defaultText, buffer, size, file, false);
}

// A null key deletes the whole section, whatever value holds; a null value deletes the one key;
// otherwise the key is set.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    // With no section there is nothing to write; all three NULL asks to flush a cache we do
    // not keep.
    if (section == nullptr) return (key == nullptr && value == nullptr) ? TRUE : FALSE;
    const std::optional<ProfilePath> path = resolve_profile_path_to_write(file);
    if (!path) return FALSE;
    // The name is checked in the form that is then written, after first_line_of; the key below is
    // treated alike.
    const std::string_view section_name = first_line_of(section);
    if (!is_storable_section_name(section_name)) return FALSE;
    if (key == nullptr) {
        return edit_profile(*path, [&](std::string& text) { delete_profile_section(text, section_name); })
                   ? TRUE
                   : FALSE;
    }
    const std::string_view key_name = first_line_of(key);
    if (!is_storable_key_name(key_name)) return FALSE;
    if (value == nullptr) {
        return edit_profile(*path, [&](std::string& text) { delete_profile_key(text, section_name, key_name); })
                   ? TRUE
                   : FALSE;
    }
    const std::string_view stored = first_line_of(value);
    // The change is made on the text edit_profile hands to the callback, and its result alone
    // decides between TRUE and FALSE.
    return edit_profile(*path,
                        [&](std::string& text) { set_profile_value(text, section_name, key_name, stored); })
               ? TRUE
               : FALSE;
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    return read_int(section, key, defaultValue, MAIN_PROFILE, true);
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size) {
    return read_string(section, key, defaultText, buffer, size, MAIN_PROFILE, true);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    // Null arguments keep their meaning here: a null key deletes the section from WIN.INI.
    return WritePrivateProfileString(section, key, value, MAIN_PROFILE);
}

ProfileWriteGroup::ProfileWriteGroup(LPCSTR file) : token_(begin_profile_group(file)) {}

ProfileWriteGroup::~ProfileWriteGroup() { Commit(); }

// Ends the group once: the token is cleared, so the destructor after an explicit Commit does
// nothing and a second Commit returns FALSE. A token of 0 from the start also gives FALSE.
BOOL ProfileWriteGroup::Commit() {
    if (token_ == 0) return FALSE;
    const bool done = end_profile_group(token_);
    token_ = 0;
    return done ? TRUE : FALSE;
}

ProfileReadGroup::ProfileReadGroup(LPCSTR file) : token_(begin_profile_read(file)) {}

// The read group opened by the constructor lasts until here, so the object's scope sets its
// length.
ProfileReadGroup::~ProfileReadGroup() { end_profile_read(token_); }
