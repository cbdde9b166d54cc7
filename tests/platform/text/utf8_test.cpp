// UTF-8 with stray bytes: what one character is, and that stepping, cutting and counting all
// agree with one forward reading of the bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/utf8.h"

namespace {

using namespace platform::text;

// Every row that is not valid has length 1, so a reader steps over a bad byte and tries again at
// the next one. The stray byte still gets a code point: 0xE4 stands for itself, 0x80 becomes
// 0x20AC, and 0x81 becomes 0xFFFD.
TEST(Utf8, DecodesWholeSequencesAndTakesAnythingElseAsOneStrayByte) {
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t code_point;
        int length;
        bool valid;
    };
    // "\xE6\x99\x82" gives 6, 0x19 and 2 as payload bits, so 0x6000 + 0x640 + 2 = 0x6642. In the
    // last row the literal is split because "\xC3A" would be read as one longer hex escape.
    const Case cases[] = {
        {"ascii", "A", 'A', 1, true},
        {"two bytes", "\xC3\xA4", 0xE4, 2, true},
        {"three bytes", "\xE6\x99\x82", 0x6642, 3, true},
        {"four bytes", "\xF0\x9F\x94\x94", 0x1F514, 4, true},
        {"latin-1 byte", "\xE4", 0xE4, 1, false},
        {"code page 1252 euro", "\x80", 0x20AC, 1, false},
        {"unassigned 1252 byte", "\x81", 0xFFFD, 1, false},
        {"overlong two", "\xC0\xAF", 0xC0, 1, false},
        {"overlong three", "\xE0\x80\xAF", 0xE0, 1, false},
        {"surrogate", "\xED\xA0\x80", 0xED, 1, false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, false},
        {"cut short", "\xE6\x99", 0xE6, 1, false},
        {"lead then ascii", "\xC3" "A", 0xC3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.bytes, 0);
        EXPECT_EQ(d.code_point, c.code_point);
        EXPECT_EQ(d.length, c.length);
        EXPECT_EQ(d.valid, c.valid);
    }
    std::string out;
    for (uint32_t cp : {0x41u, 0xE4u, 0x6642u, 0x1F514u}) append_utf8(out, cp);
    EXPECT_EQ(out, "A\xC3\xA4\xE6\x99\x82\xF0\x9F\x94\x94");
}

// Every string of up to four bytes drawn from the bytes that matter: the boundaries one
// forward reading finds are exactly those the stepping and cutting functions find.
TEST(Utf8, SteppingAndCuttingAgreeWithAForwardReading) {
    // The values sit on both sides of the second-byte limits: 0x8F and 0x90 for leads 0xF0 and
    // 0xF4, 0x9F and 0xA0 for 0xE0 and 0xED.
    const unsigned char alphabet[] = {0x41, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC2,
                                      0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5};
    const size_t n = sizeof alphabet;
    for (size_t length = 1; length <= 4; ++length) {
        size_t total = 1;
        for (size_t i = 0; i < length; ++i) total *= n;
        for (size_t index = 0; index < total; ++index) {
            std::string s;
            // The index is read as a number in base 15, lowest digit first: index 16 at length 2
            // gives digits 1 and 1, the bytes 0x80 0x80.
            for (size_t i = 0, k = index; i < length; ++i, k /= n) s += static_cast<char>(alphabet[k % n]);
            std::vector<bool> start(s.size() + 1, false);
            std::vector<size_t> starts;
            // This loop ends only because decode answers a length of at least 1 for any byte.
            for (size_t i = 0; i < s.size(); i += static_cast<size_t>(decode(s, i).length)) {
                start[i] = true;
                starts.push_back(i);
            }
            start[s.size()] = true;
            starts.push_back(s.size());
            for (size_t i = 0; i <= s.size(); ++i) {
                ASSERT_EQ(is_char_start(s, i), start[i]) << testing::PrintToString(s) << " at " << i;
                // The expected cut is the last boundary at or before the limit. Offset 0 is a
                // boundary, so the search cannot run below it.
                size_t fit = i;
                while (!start[fit]) --fit;
                ASSERT_EQ(fit_bytes(s, i), fit) << testing::PrintToString(s) << " limit " << i;
            }
            // The end of the string is in starts as well, so the last character has a successor to
            // step to, and the character count is one less than the entries.
            for (size_t k = 0; k + 1 < starts.size(); ++k) {
                ASSERT_EQ(next_char(s, starts[k]), starts[k + 1]) << testing::PrintToString(s);
                ASSERT_EQ(previous_char(s, starts[k + 1]), starts[k]) << testing::PrintToString(s);
            }
            ASSERT_EQ(char_count(s), starts.size() - 1);
        }
    }
}

}  // namespace
