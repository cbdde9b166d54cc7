// A private weston on its headless back end for one test suite: its own XDG_RUNTIME_DIR and
// socket (named with "wl"), the pixman renderer so that its screenshots hold what clients
// presented, and the screenshooter (which it offers only with --debug). Killed, with its
// directory, when the object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test_support {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class HeadlessWeston {
public:
    // Null when weston does not come up; why is in reason.
    static std::unique_ptr<HeadlessWeston> start(int width, int height, int scale, std::string* reason);
    ~HeadlessWeston();
    HeadlessWeston(const HeadlessWeston&) = delete;
    HeadlessWeston& operator=(const HeadlessWeston&) = delete;

    const std::string& runtime_dir() const { return runtime_dir_; }
    const std::string& socket() const { return socket_; }

    // The output as the compositor shows it now (device pixels); empty when the screenshooter fails.
    Screenshot screenshot() const;

private:
    HeadlessWeston(pid_t pid, std::string runtime_dir, std::string socket)
        : pid_(pid), runtime_dir_(std::move(runtime_dir)), socket_(std::move(socket)) {}

    pid_t pid_;
    std::string runtime_dir_;
    std::string socket_;
};

}  // namespace test_support
