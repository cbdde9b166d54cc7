// The tests' private X servers on a shared machine: with HOROVANE_TEST_DISPLAYS set, each
// takes the first free display number of that range, and none outside it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/xvfb.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::Xvfb;

int number_of(const Xvfb& server) { return std::stoi(server.display().substr(1)); }

TEST(TestDisplays, EachServerTakesTheFirstFreeNumberOfTheRange) {
    ScopedEnv range("HOROVANE_TEST_DISPLAYS", "400-449");
    std::string reason;
    const std::unique_ptr<Xvfb> first = Xvfb::start(64, 48, &reason);
    if (!first && reason.find("not installed") != std::string::npos) GTEST_SKIP() << reason;
    ASSERT_NE(first, nullptr) << reason;
    const int n = number_of(*first);
    EXPECT_GE(n, 400);
    EXPECT_LE(n, 449);

    const std::unique_ptr<Xvfb> second = Xvfb::start(64, 48, &reason);
    ASSERT_NE(second, nullptr) << reason;
    // Another server of the machine may free a lower number meanwhile: only in the range, and
    // not the first's.
    EXPECT_NE(number_of(*second), n);
    EXPECT_GE(number_of(*second), 400);
    EXPECT_LE(number_of(*second), 449);

    // A range of one number, taken: no server, rather than one elsewhere.
    ScopedEnv taken("HOROVANE_TEST_DISPLAYS", std::to_string(n).c_str());
    EXPECT_EQ(Xvfb::start(64, 48, &reason), nullptr);
    EXPECT_NE(reason.find("no free display"), std::string::npos) << reason;
}

TEST(TestDisplays, ARangeThatIsNoRangeStartsNoServer) {
    for (const char* text : {"449-400", "400-", "four", "400-449x"}) {
        SCOPED_TRACE(text);
        ScopedEnv range("HOROVANE_TEST_DISPLAYS", text);
        std::string reason;
        EXPECT_EQ(Xvfb::start(64, 48, &reason), nullptr);
        EXPECT_TRUE(reason.find("not a range") != std::string::npos || reason.find("not installed") != std::string::npos)
            << reason;
    }
}

}  // namespace
