// The runtime's text is UTF-8. Bytes that do not form UTF-8 (a file written elsewhere) count
// as one character each, shown as code page 1252, and are kept as they are: every function
// here cuts and steps only between whole characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

struct Decoded {
    uint32_t code_point = 0;
    int length = 1;      // bytes, 1 to 4
    bool valid = true;   // false: a stray byte, code_point its code page 1252 meaning
};

// The character that starts at byte at (< s.size()).
Decoded decode(std::string_view s, size_t at);
// The start of the character after the one at at; s.size() at the end.
size_t next_char(std::string_view s, size_t at);
// The start of the character before at (> 0).
size_t previous_char(std::string_view s, size_t at);
// Whether a character starts at at (the end counts).
bool is_char_start(std::string_view s, size_t at);
// The longest prefix of at most limit bytes that ends between two characters.
size_t fit_bytes(std::string_view s, size_t limit);
// Counts characters.
size_t char_count(std::string_view s);
// The meaning of a byte in code page 1252 (U+FFFD for its five unassigned bytes).
uint32_t cp1252_to_unicode(unsigned char c);
void append_utf8(std::string& out, uint32_t code_point);

}  // namespace platform::text
