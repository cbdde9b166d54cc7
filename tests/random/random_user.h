// A user who knows nothing: keys, typed text, clicks, drags and the passing of time, each
// chosen at random (from one seed) over whatever window is in front, leaning toward the
// clock's menu, the dialogs' Browse buttons and the Open dialog's lists so that every dialog
// is reached often.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/win16.h"
#include "tests/random/fixture_tree.h"
#include "tests/support/platform_run.h"

namespace random_run {

struct Action {
    std::string what;               // one line: what is done, and where
    std::function<void()> perform;  // does it and lets the program handle it
};

class RandomUser {
public:
    RandomUser(uint64_t seed, const FixtureTree& tree);

    // The run acted on; the clock is its first top-level window.
    void attach(testing_support::PlatformRun& run);
    // Chooses the next action from what is on the screen now.
    Action next();
    // Counts the windows that appeared since the last look, by what they are.
    void observe();
    const std::map<std::string, int>& reached() const { return reached_; }

    HWND clock() const { return clock_; }
    // What a top-level window is: the clock, a popup menu, a message box or a dialog (with
    // its caption).
    std::string label_of(HWND window) const;

private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <class T>
    const T& pick(const std::vector<T>& from) { return from[static_cast<size_t>(below(static_cast<int>(from.size())))]; }

    Action general(HWND front);
    Action key_press();
    Action typed_text();
    Action pointer(HWND front);
    Action clock_step();
    Action menu_pick();
    Action browse(HWND button);
    Action open_dialog_work(HWND dialog);
    Action open_place(const std::string& place);  // typed into the Open dialog's name field
    std::string random_text();
    POINT random_point(HWND top, std::string* where);

    // Input through the host, each event handled before the next.
    void key(int vk, bool alt = false, bool shift = false, const std::string& text = {});
    void mouse(HWND top, POINT p, platform::host::EventKind kind, platform::host::MouseButton button);
    void click(HWND top, POINT p, platform::host::MouseButton button, int times);

    std::mt19937_64 rng_;
    FixtureTree tree_;
    std::string home_;  // the home folder, which the Open dialog's "~" and its drives reach
    testing_support::PlatformRun* run_ = nullptr;
    HWND clock_;
    std::vector<HWND> seen_;  // the top-level windows at the last look
    std::map<std::string, int> reached_;
};

// Odd bytes made printable for a one-line log: \n, \t, \xNN.
std::string escaped(const std::string& text);

}  // namespace random_run
