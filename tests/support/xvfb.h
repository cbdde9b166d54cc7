// A private X server for one test suite: Xvfb on a free display (the first free number of
// HOROVANE_TEST_DISPLAYS, say 200-299, when it is set; else one it picks itself), ready
// to accept connections when start() returns, killed when the object goes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace testing_support {

class Xvfb {
public:
    // Null when Xvfb is not installed or does not come up; why is in reason.
    static std::unique_ptr<Xvfb> start(int width, int height, std::string* reason, int depth = 24);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // The DISPLAY value, e.g. ":12".
    const std::string& display() const { return display_; }

private:
    Xvfb(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}

    pid_t pid_;
    std::string display_;
};

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);  // null value: unset
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    bool had_value_;
    std::string old_value_;
};

}  // namespace testing_support
