// The profile (INI) text format, as pure functions over the bytes of one file. No I/O here:
// the file functions read a file, hand its text to these, and write the result back.
//
// Reading rules: lines end in LF or CR LF (a lone CR at the end of the text too); a line whose
// first non-blank character is '[' starts a section named by the text up to ']' (or the end of
// the line); ';' starts a comment; a key line is "name = value", split at the first '='; a line
// without '=' is ignored. Names match without regard to ASCII case, and blanks (spaces, tabs)
// around names and values do not count. A value wrapped in a matching pair of quotes loses them.
// When a section or a key appears twice, the first one wins. Any byte, NUL included, is text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::kernel {

// The value of key in the first section named section, or nothing when either is missing.
std::optional<std::string_view> find_profile_value(std::string_view text, std::string_view section,
                                                   std::string_view key);

// Section names in file order, each once; key names of the first section named section.
bool has_profile_section(std::string_view text, std::string_view section);
std::vector<std::string_view> list_profile_sections(std::string_view text);
std::vector<std::string_view> list_profile_keys(std::string_view text, std::string_view section);

// The number rule: skip blanks, one optional sign, decimal digits up to the first non-digit,
// accumulated in 32 bits (wrapping); no digits give 0.
int32_t parse_profile_number(std::string_view text);

// Cuts a name or value at its first CR or LF, so that it cannot split a line of the file.
std::string_view first_line_of(std::string_view text);

// Whether a section or key name can be stored and found again (checked after first_line_of).
bool is_storable_section_name(std::string_view name);
bool is_storable_key_name(std::string_view name);

// Edits text in place; each keeps every other line byte for byte. set_profile_value replaces
// the first key line of the first matching section, appends the key after the section's last
// key line, or appends the section at the end of the text. A value that would lose blanks or
// quotes on reading is written between double quotes. Names must be storable.
void set_profile_value(std::string& text, std::string_view section, std::string_view key,
                       std::string_view value);
// Removes every line of key in the first matching section.
void delete_profile_key(std::string& text, std::string_view section, std::string_view key);
// Removes every section named section, its header and all its lines.
void delete_profile_section(std::string& text, std::string_view section);

}  // namespace platform::kernel
