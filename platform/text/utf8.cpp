/*
 * Steps through, cuts and builds UTF-8 text that may hold bytes of another encoding. Every
 * decision about where a character begins or ends rests on decode, which either accepts a whole
 * sequence or takes one byte as a stray. Stepping back and testing a position work by decoding
 * from a few bytes earlier, so both directions agree on the boundaries. Nothing is kept between
 * calls.
 */
#include "platform/text/utf8.h"

#include <array>

namespace platform::text {

namespace {

// Indexed by byte minus 0x80, so byte 0x85 reads entry 5, U+2026. Bytes from 0xA0 up need no
// entry, since their value is already the code point.
constexpr std::array<uint16_t, 32> cp1252_high = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

uint32_t cp1252_to_unicode(unsigned char c) { return (c >= 0x80 && c < 0xA0) ? cp1252_high[c - 0x80] : c; }

Decoded decode(std::string_view s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1, true};
    int length = 0;
    uint32_t cp = 0;
    unsigned char low = 0x80, high = 0xBF;  // the bounds of the second byte: no overlong or surrogate forms
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        // F4 90 would begin 0x110000, past the last Unicode code point, 0x10FFFF.
        if (lead == 0xF4) high = 0x8F;
    }
    const Decoded stray{cp1252_to_unicode(lead), 1, false};
    // Length is still 0 for leads 0x80 to 0xC1 and 0xF5 to 0xFF. The size test must precede the
    // reads below, which would otherwise run past a sequence cut off by the end.
    if (length == 0 || at + static_cast<size_t>(length) > s.size()) return stray;
    if (byte(at + 1) < low || byte(at + 1) > high) return stray;
    for (int i = 1; i < length; ++i) {
        const unsigned char c = byte(at + static_cast<size_t>(i));
        if (!continuation(c)) return stray;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, length, true};
}

size_t next_char(std::string_view s, size_t at) {
    if (at >= s.size()) return s.size();
    return at + static_cast<size_t>(decode(s, at).length);
}

size_t previous_char(std::string_view s, size_t at) {
    if (at == 0) return 0;
    if (at > s.size()) at = s.size();
    // A whole sequence ending here is one character; anything else is a stray byte.
    for (size_t k = 2; k <= 4 && k <= at; ++k) {
        const Decoded d = decode(s, at - k);
        if (d.valid && static_cast<size_t>(d.length) == k) return at - k;
    }
    return at - 1;
}

// Looks back at most three bytes, because a sequence has at most four. A position past the end is
// not a start.
bool is_char_start(std::string_view s, size_t at) {
    if (at == 0 || at >= s.size()) return at <= s.size();
    if (!continuation(static_cast<unsigned char>(s[at]))) return true;
    // A continuation byte starts a character only when no sequence before it takes it in.
    for (size_t k = 1; k <= 3 && k <= at; ++k) {
        const Decoded d = decode(s, at - k);
        if (d.valid && static_cast<size_t>(d.length) > k) return false;
    }
    return true;
}

size_t fit_bytes(std::string_view s, size_t limit) {
    if (limit >= s.size()) return s.size();
    while (limit > 0 && !is_char_start(s, limit)) --limit;
    return limit;
}

size_t char_count(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i = next_char(s, i)) ++n;
    return n;
}

// The first byte carries the length mark and the top bits, the others six bits each: 0xE9 becomes
// C3 A9.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace platform::text
