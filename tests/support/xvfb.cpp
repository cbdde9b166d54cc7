/*
 * Runs a private Xvfb server for a test and, separately, changes environment variables for the
 * life of an object. Xvfb::start() either lets the server choose its display or tries the numbers
 * of a configured range in turn, with spawn_xvfb() doing the fork and exec for both. The child
 * reports its display number through a pipe, and that line doubles as the sign that it is ready.
 * The resulting Xvfb object owns the process and ends it on destruction.
 */
#include "tests/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

namespace testing_support {

namespace {

bool xvfb_installed() {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        // find() gives npos after the last colon, which min() turns into the string's length. For
        // "/usr/bin:/bin" (13 characters) the ends are 8 and 13, and start then becomes 14, which
        // ends the loop.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Reads what Xvfb writes to -displayfd: the display number and a newline, once it
// accepts connections.
std::string read_display_number(int fd, std::chrono::milliseconds limit) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (text.find('\n') == std::string::npos) {
        // The time left is worked out anew on each pass, so a line arriving in pieces can't
        // stretch the wait beyond the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return {};
        char buffer[32];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // Zero means that the write end was closed, as when the server exits, so a failed start is
        // noticed without waiting out the limit.
        if (got <= 0) return {};
        text.append(buffer, static_cast<size_t>(got));
    }
    return text.substr(0, text.find('\n'));
}

// The display numbers HOROVANE_TEST_DISPLAYS allows ("200-299", or one number); false when
// it is set but not such a range.
bool display_range(int* first, int* last) {
    const char* text = std::getenv("HOROVANE_TEST_DISPLAYS");
    if (text == nullptr || *text == '\0') {
        *first = *last = -1;
        return true;
    }
    char* rest = nullptr;
    // strtol reports overflow through errno and leaves it alone on success, so it must be cleared
    // first.
    errno = 0;
    const long lo = std::strtol(text, &rest, 10);
    long hi = lo;
    if (rest != text && *rest == '-') {
        const char* after = rest + 1;
        hi = std::strtol(after, &rest, 10);
        if (rest == after) return false;
    }
    // "200-299" gives 200 and 299, and "200" gives 200 twice; "299-200" and "200x" are refused,
    // with the outputs left untouched.
    if (errno != 0 || rest == text || *rest != '\0' || lo < 0 || hi < lo || hi > 65535) return false;
    *first = static_cast<int>(lo);
    *last = static_cast<int>(hi);
    return true;
}

// A number another server holds, or held and left its lock behind.
bool display_taken(int number) {
    const std::string n = std::to_string(number);
    return access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) == 0 || access(("/tmp/.X" + n + "-lock").c_str(), F_OK) == 0;
}

// Starts Xvfb on the given display (-1: one it picks itself); its pid and display number,
// or pid -1 when it did not come up (a number taken meanwhile makes it exit at once).
std::pair<pid_t, std::string> spawn_xvfb(int number, const std::string& screen, std::string* reason) {
    int ready_pipe[2];
    // Close-on-exec keeps both ends out of other programs the test starts; a stray copy of the
    // write end would hold back the end of file that reveals a dead server.
    if (pipe2(ready_pipe, O_CLOEXEC) != 0) {
        *reason = std::string("pipe: ") + std::strerror(errno);
        return {-1, {}};
    }
    // The strings are built before the fork, since allocating memory in the child isn't
    // async-signal-safe.
    const std::string fd_text = std::to_string(ready_pipe[1]);
    const std::string display = number < 0 ? std::string() : ":" + std::to_string(number);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *reason = std::string("fork: ") + std::strerror(errno);
        close(ready_pipe[0]);
        close(ready_pipe[1]);
        return {-1, {}};
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here on. The server must not outlive a test
        // binary that crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl() took effect, no signal would ever come; a changed
        // parent pid shows that case.
        if (getppid() != parent) _exit(127);
        fcntl(ready_pipe[1], F_SETFD, 0);  // the server writes its display number here
        const int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        if (number < 0) {
            execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
        } else {
            execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd_text.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    // The parent's own copy must go, or the read would never see end of file after the child
    // exits.
    close(ready_pipe[1]);
    const std::string got = read_display_number(ready_pipe[0], std::chrono::seconds(20));
    close(ready_pipe[0]);
    if (got.empty()) {
        // The child may have exited already, but until waitpid() reaps it the pid stays reserved,
        // so the signal can't hit another process.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        *reason = "Xvfb did not come up";
        return {-1, {}};
    }
    return {pid, got};
}

}  // namespace

std::unique_ptr<Xvfb> Xvfb::start(int width, int height, std::string* reason, int depth) {
    if (!xvfb_installed()) {
        *reason = "Xvfb is not installed (package xvfb)";
        return nullptr;
    }
    int first = -1, last = -1;
    if (!display_range(&first, &last)) {
        *reason = std::string("HOROVANE_TEST_DISPLAYS=") + std::getenv("HOROVANE_TEST_DISPLAYS") +
                  " is not a range of display numbers such as 200-299";
        return nullptr;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    if (first < 0) {
        const auto [pid, number] = spawn_xvfb(-1, screen, reason);
        return pid < 0 ? nullptr : std::unique_ptr<Xvfb>(new Xvfb(pid, ":" + number));
    }
    // A number can be taken between the check and the server's start; that spawn fails and the
    // loop moves on to the next one.
    for (int n = first; n <= last; ++n) {
        if (display_taken(n)) continue;
        const auto [pid, number] = spawn_xvfb(n, screen, reason);
        if (pid >= 0) return std::unique_ptr<Xvfb>(new Xvfb(pid, ":" + number));
    }
    *reason = std::string("no free display in HOROVANE_TEST_DISPLAYS=") + std::getenv("HOROVANE_TEST_DISPLAYS");
    return nullptr;
}

// Allows 100 checks 20 ms apart, about two seconds, for an orderly exit before SIGKILL. Each path
// reaps the child, so no zombie is left.
Xvfb::~Xvfb() {
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

// Copies the old value before changing the variable, because setenv() may invalidate the pointer
// from getenv(). A null value unsets the variable, and had_value_ keeps "unset" apart from "set
// but empty".
ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_value_ = old != nullptr;
    if (had_value_) old_value_ = old;
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

// Restores what the constructor saw, so objects for the same name must be destroyed in reverse
// order of creation.
ScopedEnv::~ScopedEnv() {
    if (had_value_) {
        setenv(name_.c_str(), old_value_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

}  // namespace testing_support
