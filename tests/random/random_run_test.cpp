// The seeded random run: the whole clock on the stepped headless host, driven by a user who
// knows nothing (random_user.h) over every window it opens, the Open dialog in a hostile
// folder tree (fixture_tree.h). The actions run in a child process, so that an abort or a
// sanitizer's report fails the test instead of ending it; a watchdog fails any action that
// does not come back in time; at the end every window but the clock must close again and
// the GDI objects come back to what they were. A failure prints the seed and the last
// actions, so that it replays.
//
// HOROVANE_RANDOM_SEED replays a seed (or runs several, comma-separated, one after another:
// ctest runs a fixed few, so that it fails only on what someone has seen); without it each
// run takes a new seed and prints it. HOROVANE_RANDOM_SECONDS or HOROVANE_RANDOM_ACTIONS
// lengthen or shorten the run of each seed. The tree and the home folder stand at the same
// paths in a /tmp of the run's own (fixed_place.h), and the user takes the Open dialog
// straight back from any folder outside them, so that a replay takes the same actions; where
// the system grants no namespace the tree stands in a folder of its own and a replay may drift.
// HOROVANE_RANDOM_LOG names a file that gets every action, to compare two runs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/gdi/objects.h"
#include "platform/runtime.h"
#include "platform/user/state.h"
#include "tests/random/fixed_place.h"
#include "tests/random/fixture_tree.h"
#include "tests/random/random_user.h"
#include "tests/support/program_run.h"

namespace random_run {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int WATCHDOG_SECONDS = 10;  // real time an action may take before the loop counts as stuck
constexpr size_t ACTIONS_SHOWN = 50;  // the last actions printed with a failure
// Virtual time given after each attempt to close a window, as a user waits to see it go: a
// window busy with an animation (the wind dialog turning its key a refresh at a time)
// reads what it was sent only when its frames are done.
constexpr int64_t CLOSING_PAUSE_US = 500000;

struct Options {
    std::vector<uint64_t> seeds;
    double seconds = HOROVANE_RANDOM_DEFAULT_SECONDS;
    long actions = -1;  // -1: as many as the seconds allow
};

Options options_from_environment() {
    Options o;
    if (const char* seeds = getenv("HOROVANE_RANDOM_SEED"); seeds && *seeds) {
        for (const char* at = seeds; *at;) {
            char* end = nullptr;
            o.seeds.push_back(std::strtoull(at, &end, 10));
            at = *end == ',' ? end + 1 : end + std::strlen(end);
        }
    } else {
        o.seeds.push_back((static_cast<uint64_t>(std::random_device{}()) << 32) | std::random_device{}());
    }
    if (const char* seconds = getenv("HOROVANE_RANDOM_SECONDS"); seconds && *seconds) o.seconds = std::atof(seconds);
    if (const char* actions = getenv("HOROVANE_RANDOM_ACTIONS"); actions && *actions) o.actions = std::atol(actions);
    return o;
}

int RunClock() { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); }

// Settings that make the clock busy on its own: alarms within the first hours, the hourly and
// half-hour signals, sounds in the tree.
void write_settings(const FixtureTree& tree) {
    const std::string folder = std::string(getenv("XDG_CONFIG_HOME")) + "/horovane";
    std::filesystem::create_directories(folder);
    std::ofstream ini(folder + "/RURUDORO.INI");
    ini << "[ALARM]\n"
        << "Alarm1ON=1\nAlarm1Type=2\nAlarm1Time=0/0,12:2\nAlarm1MES=Lunch\nAlarm1WAV=" << tree.sound << "\n"
        << "Alarm2ON=1\nAlarm2Type=2\nAlarm2Time=0/0,12:30\nAlarm2MES=" << std::string(80, 'M') << "\n"
        << "Alarm3ON=1\nAlarm3Type=2\nAlarm3Time=0/0,14:0\nAlarm3MES=Tea \xc3\xa9\xe6\x97\xa5\n"
        << "Alarm0ON=1\nAlarm0Type=2\nAlarm0Time=0/0,19:45\nAlarm0WAV=" << tree.start << "/bell.wav\n"
        << "SignalON=1\nSignalON30=1\nSignalWAV=" << tree.sound << "\nSignalWAV3=" << tree.start << "/bell.wav\n"
        << "TimerTime=2\n";
}

// The live GDI objects by kind; stock objects, the window DCs kept for reuse and the icons
// LoadIcon keeps (one for each name) aside.
std::map<std::string, int> live_objects() {
    static const char* const KINDS[] = {"pen", "brush", "font", "bitmap", "icon", "DC"};
    std::map<std::string, int> out;
    const platform::gdi::ObjectTable& table = platform::gdi::object_table();
    for (const auto& page : table.pages) {
        if (!page) continue;
        for (const auto& slot : page->slots) {
            if (slot && !slot->stock) ++out[KINDS[slot->data.index()]];
        }
    }
    out["DC"] -= static_cast<int>(table.kept_dc_count);
    out["icon"] -= static_cast<int>(platform::user::state().loaded_icons.size());
    std::erase_if(out, [](const auto& kind) { return kind.second == 0; });
    return out;
}

std::string described(const std::map<std::string, int>& objects) {
    std::string out;
    for (const auto& [kind, count] : objects) out += " " + std::to_string(count) + " " + kind;
    return out.empty() ? " none" : out;
}

// Tells the parent what is about to happen, one line each.
void tell(int fd, const std::string& line) {
    const std::string text = line + "\n";
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

// Closes every window but the clock, each with Esc, then Cancel, No and its close box, a
// moment apart, as long as each window goes in the end; returns the windows that would not.
std::vector<std::string> close_everything(testing_support::PlatformRun& run, RandomUser& user, int fd) {
    constexpr int ATTEMPTS = 5;
    constexpr int MOST_WINDOWS = 100000;  // closing one window must not keep opening others
    int closed = 0;
    for (int attempt = 0; attempt < ATTEMPTS && closed < MOST_WINDOWS; ++attempt) {
        const auto windows = platform::top_level_windows();
        if (windows.size() <= 1) return {};
        // The first window that is not the clock, which a modeless dialog may stand behind.
        const HWND target = windows.front() != user.clock() ? windows.front() : windows[1];
        tell(fd, "closing " + escaped(user.label_of(target)));
        if (target != windows.front()) {
            platform::host::Event e;
            e.window = platform::user::find_window(target)->host_window;
            e.x = 40;
            e.y = 8;
            e.kind = platform::host::EventKind::button_down;
            run.host().inject(e);
            e.kind = platform::host::EventKind::button_up;
            run.host().inject(e);
        }
        if (attempt < 2) {
            platform::host::Event e;
            e.kind = platform::host::EventKind::key_down;
            e.virtual_key = VK_ESCAPE;
            run.host().inject(e);
            e.kind = platform::host::EventKind::key_up;
            run.host().inject(e);
        } else if (attempt == 2) {
            PostMessage(target, WM_COMMAND, IDCANCEL, 0);
        } else if (attempt == 3) {
            PostMessage(target, WM_COMMAND, IDNO, 0);
        } else {
            PostMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        run.advance_us(CLOSING_PAUSE_US);
        if (!IsWindow(target)) {
            attempt = -1;  // gone: the next window starts again with Esc
            ++closed;
        }
    }
    std::vector<std::string> left;
    for (HWND w : platform::top_level_windows()) {
        if (w != user.clock()) left.push_back(user.label_of(w));
    }
    return left;
}

// The child's whole run; its exit code is the number of faults it saw itself (an abort or a
// sanitizer's report ends it before).
int run_actions(const Options& o, uint64_t seed, const std::string& fallback_place, int fd) {
    std::string place = fallback_place;
    if (EnterFixedPlace()) {
        place = FIXED_PLACE;
        for (const char* folder : {"home", "config", "cache"}) std::filesystem::create_directories(place + "/" + folder);
        setenv("HOME", (place + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (place + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (place + "/cache").c_str(), 1);
    } else {
        std::printf("random run: no /tmp of its own here: a replay may take other actions\n");
    }
    tell(fd, "make the fixture tree");
    const FixtureTree tree = MakeFixtureTree(place + "/tree");
    if (chdir(tree.start.c_str()) != 0) return 1;
    write_settings(tree);
    int faults = 0;
    tell(fd, "start the clock");
    auto run = std::make_unique<testing_support::ProgramRun>(RunClock);
    RandomUser user(seed, tree);
    user.attach(*run);
    run->advance_seconds(1);
    std::map<std::string, int> objects = live_objects();
    const auto started = Clock::now();
    long done = 0;
    double slowest = 0;  // seconds of the slowest action
    std::string slowest_action;
    for (; o.actions >= 0 ? done < o.actions : std::chrono::duration<double>(Clock::now() - started).count() < o.seconds;
         ++done) {
        const Action action = user.next();
        tell(fd, std::to_string(done) + " " + action.what);
        const auto begun = Clock::now();
        action.perform();
        if (const double took = std::chrono::duration<double>(Clock::now() - begun).count(); took > slowest) {
            slowest = took;
            slowest_action = action.what;
        }
        user.observe();
        if (run->finished()) {
            // The user chose Exit or closed the clock: no window may outlive it; then a new clock.
            for (HWND w : platform::top_level_windows()) {
                std::fprintf(stderr, "random run: %s left behind when the clock ended\n", user.label_of(w).c_str());
                ++faults;
            }
            tell(fd, "the clock ended: start it again");
            run.reset();
            run = std::make_unique<testing_support::ProgramRun>(RunClock);
            user.attach(*run);
            run->advance_seconds(1);
            objects = live_objects();
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    for (const std::string& left : close_everything(*run, user, fd)) {
        std::fprintf(stderr, "random run: %s is left behind after Esc, Cancel, No and Close\n", left.c_str());
        ++faults;
    }
    tell(fd, "count what is left");
    run->advance_seconds(2);
    if (run->host().window_ids().size() != 1) {
        std::fprintf(stderr, "random run: %zu host windows are left, not the clock's alone\n", run->host().window_ids().size());
        ++faults;
    }
    if (live_objects() != objects) {
        std::fprintf(stderr, "random run: GDI objects live at the end:%s; after start-up:%s\n",
                     described(live_objects()).c_str(), described(objects).c_str());
        ++faults;
    }
    tell(fd, "end the session");
    run.reset();
    std::printf("random run: seed %llu, %ld actions in %.1f s, %.0f a second\n", static_cast<unsigned long long>(seed),
                done, seconds, done / std::max(seconds, 0.001));
    std::printf("  the slowest action took %.2f s: %s\n", slowest, slowest_action.c_str());
    for (const auto& [label, count] : user.reached()) std::printf("  reached %5d x %s\n", count, escaped(label).c_str());
    std::fflush(stdout);
    return faults;
}

std::string how_it_ended(int status) {
    if (WIFSIGNALED(status)) return std::string("killed by signal ") + strsignal(WTERMSIG(status));
    return "exit code " + std::to_string(WEXITSTATUS(status));
}

// One seed's run in a child process, watched from here.
void run_seed(const Options& o, uint64_t seed) {
    std::printf("random run: seed %llu (replay with HOROVANE_RANDOM_SEED=%llu)\n", static_cast<unsigned long long>(seed),
                static_cast<unsigned long long>(seed));
    testing_support::PrivateEnvironment environment;
    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipe_fds[0]);
        const int faults = run_actions(o, seed, environment.directory(), pipe_fds[1]);
        std::exit(faults == 0 ? 0 : 1);
    }
    close(pipe_fds[1]);

    std::deque<std::string> last;
    std::ofstream log;
    if (const char* path = getenv("HOROVANE_RANDOM_LOG"); path && *path) log.open(path);
    std::string partial;
    std::string stuck;
    long actions_begun = 0;  // to replay as far as the failure
    auto heard = Clock::now();
    for (;;) {
        pollfd p{pipe_fds[0], POLLIN, 0};
        const int waited = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - heard).count());
        if (poll(&p, 1, std::max(0, WATCHDOG_SECONDS * 1000 - waited)) == 0) {
            stuck = last.empty() ? "start-up" : last.back();
            kill(child, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        partial.append(buffer, static_cast<size_t>(n));
        for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1)) {
            last.push_back(partial.substr(0, end));
            if (log.is_open()) log << last.back() << "\n";
            if (!last.back().empty() && last.back()[0] >= '0' && last.back()[0] <= '9') actions_begun = std::atol(last.back().c_str()) + 1;
            if (last.size() > ACTIONS_SHOWN) last.pop_front();
            heard = Clock::now();
        }
    }
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    UnlockFixtureTree(environment.directory() + "/tree");

    if (stuck.empty() && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    std::ostringstream report;
    report << "random run failed with seed " << seed << ": ";
    if (!stuck.empty()) {
        report << "\"" << stuck << "\" did not come back within " << WATCHDOG_SECONDS << " s";
    } else {
        report << how_it_ended(status) << " (its report is above)";
    }
    report << "\nreplay: HOROVANE_RANDOM_SEED=" << seed << " HOROVANE_RANDOM_ACTIONS=" << actions_begun << " " << ::testing::internal::GetArgvs()[0]
           << "\nthe last actions, the latest last:\n";
    for (const std::string& line : last) report << "  " << line << "\n";
    ADD_FAILURE() << report.str();
}

TEST(RandomRun, ClockAndEveryDialogHoldUnderRandomInput) {
    const Options o = options_from_environment();
    for (const uint64_t seed : o.seeds) run_seed(o, seed);
}

}  // namespace
}  // namespace random_run
