#include "tests/support/program_run.h"

#include <stdlib.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "clock/state.h"
#include "face/geometry.h"
#include "res/resources.h"

namespace testing_support {

IsolatedEnvironment::IsolatedEnvironment(const char* tz) {
    char pattern[] = "/tmp/horovane-test-XXXXXX";
    directory_ = mkdtemp(pattern);
    std::filesystem::create_directories(directory_ + "/home");
    setenv("HOME", (directory_ + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (directory_ + "/config").c_str(), 1);
    setenv("TZ", tz, 1);
    setenv("LC_ALL", "C", 1);
    tzset();
}

IsolatedEnvironment::~IsolatedEnvironment() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

void reset_clock_globals() {
    clockState = ClockState{};
    faceGeometry = FaceGeometry{};
}

ProgramRun::ProgramRun(std::function<int()> body, int64_t start_wall_us, platform::Rect screen)
    : PlatformRun(
          [body = std::move(body)] {
              RegisterResources();
              reset_clock_globals();
              return body();
          },
          start_wall_us, screen) {}

}  // namespace testing_support
