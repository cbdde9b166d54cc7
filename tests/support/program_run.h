// The clock's program run on the headless host (see platform_run.h), and a private
// environment for a test.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/platform_run.h"
#include "tests/support/private_environment.h"

namespace testing_support {

// A fresh settings directory and pinned zone and locale for the life of the object.
using IsolatedEnvironment = PrivateEnvironment;

// The clock's program on a fresh runtime: its resources registered and its program-wide
// records as at load, on the program's thread before body.
class ProgramRun : public PlatformRun {
public:
    ProgramRun(std::function<int()> body, int64_t start_wall_us = june_noon_us,
               platform::Rect screen = platform::Rect{0, 0, 1024, 768});
};

// Resets the clock's program-wide records to their values at load.
void reset_clock_globals();

}  // namespace testing_support
