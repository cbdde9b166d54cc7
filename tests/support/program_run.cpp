#include "tests/support/program_run.h"

#include <stdlib.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "clock/state.h"
#include "face/geometry.h"
#include "platform/runtime.h"
#include "res/resources.h"

namespace testing_support {

void reset_clock_globals() {
    clockState = ClockState{};
    faceGeometry = FaceGeometry{};
}

ProgramRun::ProgramRun(std::function<int()> body, int64_t start_wall_us, platform::Rect screen) {
    RegisterResources();
    reset_clock_globals();
    platform::host::HeadlessHost::Options options;
    options.stepped = true;
    options.start_wall_us = start_wall_us;
    options.screen = screen;
    auto host = std::make_unique<platform::host::HeadlessHost>(options);
    host_ = host.get();
    platform::start_runtime(std::move(host));
    thread_ = std::thread([this, body = std::move(body)] {
        exit_code_ = body();
        host_->mark_finished();
    });
    // Let start-up run to its first wait.
    host_->advance(0);
}

int ProgramRun::end_session() {
    if (!host_->finished()) {
        platform::request_session_end();
        while (!host_->finished()) host_->advance(0);
    }
    if (thread_.joinable()) thread_.join();
    return exit_code_;
}

ProgramRun::~ProgramRun() {
    end_session();
    platform::stop_runtime();
}

platform::host::WindowId ProgramRun::main_host_window() {
    auto ids = host_->window_ids();
    return ids.empty() ? 0 : ids.front();
}

}  // namespace testing_support
