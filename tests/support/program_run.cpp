/*
 * Wraps a body for PlatformRun so that resources and global records are set up first.
 */
#include "tests/support/program_run.h"

#include <stdlib.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "clock/state.h"
#include "face/geometry.h"
#include "res/resources.h"

namespace testing_support {

void reset_clock_globals() {
    clockState = ClockState{};
    faceGeometry = FaceGeometry{};
}

ProgramRun::ProgramRun(std::function<int()> body, int64_t start_wall_us, platform::Rect screen)
    : PlatformRun(
          [body = std::move(body)] {
              // This set-up sits in the wrapper because the base constructor already starts the
              // thread; code in this constructor's own body would run after the program had begun.
              RegisterResources();
              reset_clock_globals();
              return body();
          },
          start_wall_us, screen) {}

}  // namespace testing_support
