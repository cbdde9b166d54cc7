/*
 * Runs a body on a second thread while the test's thread drives it through the stepped host. The
 * constructor hands the host to the runtime and keeps a raw pointer, which the body's thread and
 * the test both use. Teardown therefore ends and joins the thread first and stops the runtime
 * after that.
 */
#include "tests/support/platform_run.h"

#include <memory>

#include "platform/runtime.h"

namespace testing_support {

PlatformRun::PlatformRun(std::function<int()> body, int64_t start_wall_us, platform::Rect screen) {
    platform::stop_runtime();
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

int PlatformRun::end_session() {
    if (!host_->finished()) {
        // The request alone does not run the body; zero advances let it work through the ending
        // until it marks itself finished.
        platform::request_session_end();
        while (!host_->finished()) host_->advance(0);
    }
    // A test may call this before the destructor does; the second call finds nothing to join and
    // returns the same code.
    if (thread_.joinable()) thread_.join();
    return exit_code_;
}

PlatformRun::~PlatformRun() {
    end_session();
    platform::stop_runtime();
}

platform::host::WindowId PlatformRun::main_host_window() {
    auto ids = host_->window_ids();
    return ids.empty() ? 0 : ids.front();
}

}  // namespace testing_support
