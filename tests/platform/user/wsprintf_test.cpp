/*
 * Checks wsprintf's output against fixed strings, with the 16-bit int of Win16, and the length at
 * which it cuts off.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win16.h"

namespace {

TEST(Wsprintf, FormatsWin16Arguments) {
    char out[1100];
    struct Case {
        std::string got, expected;
    };
    // Each call overwrites the shared buffer, so the result is copied into a string before the
    // next one runs.
    auto f = [&out](auto... args) {
        wsprintf(out, args...);
        return std::string(out);
    };
    const Case cases[] = {
        {f("%ld", static_cast<LONG>(-2147483647 - 1)), "-2147483648"},
        {f("%ld", static_cast<LONG>(2114380800)), "2114380800"},
        {f("%d,%d,%d", 0, 128, -4), "0,128,-4"},
        {f("%d", 40000), "-25536"},  // a Win16 int is 16 bits
        {f("%02d:%02d", 7, 5), "07:05"},
        {f("%2d|%-3d|%03d", 5, 7, -4), " 5|7  |-04"},
        {f("%s - Alarm<%d>", "Horovane", 10), "Horovane - Alarm<10>"},
        {f("%u %x %X", 65535, 255, 48879), "65535 ff BEEF"},
        {f("%.3s|%5s", "abcdef", "ab"), "abc|   ab"},
        {f("100%%"), "100%"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The 2000 characters are cut to 1023, which with the terminating null makes 1024 and fits the
// buffer of 1100.
TEST(Wsprintf, StopsAtTheWindowsLimit) {
    std::string long_text(2000, 'x');
    char out[1100];
    EXPECT_EQ(wsprintf(out, "%s", long_text.c_str()), 1023);
    EXPECT_EQ(std::string(out).size(), 1023u);
}

}  // namespace
