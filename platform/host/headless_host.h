// A host without a screen: a virtual screen, a virtual clock, injected input, framebuffer
// read-back and PNG dumps. Tests run the real program on it; the binary can run on it too.
//
// Free-running, its clocks are the machine's and waiting sleeps. Stepped (for tests), virtual
// time stands still until a test grants some with advance(): the program's thread runs until
// it would wait past the granted time, so 60 granted seconds are exactly 60 seconds of
// timers and of the computer's clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/headless_audio.h"
#include "platform/host/host.h"

namespace platform::host {

class HeadlessHost final : public Host {
public:
    struct Options {
        bool stepped = true;
        Rect screen{0, 0, 1024, 768};
        int64_t start_wall_us = 0;  // stepped only; 0 means the machine's clock at creation
        bool window_manager = true;  // false: the platform does without one, as on a bare X server
        bool keeps_above = true;     // false: no window is kept above the others, as on Wayland
    };

    struct WindowInfo {
        Rect rect;
        std::string title;
        ShowState show = ShowState::hidden;
        bool topmost = false;
        bool popup = false;
        int presents = 0;              // calls of present for this window
        int icon_updates = 0;          // calls of set_icon
        std::vector<uint32_t> icon;    // the latest icon's pixels
        std::vector<IconImage> still_icon;  // the latest still icon's sizes
        bool shows_still_icon = false;      // the still icon came after the latest live one
        std::vector<Rect> last_rects;  // the rectangles of the latest present
    };

    explicit HeadlessHost(Options options);
    ~HeadlessHost() override;

    // The test's side. All of these are safe to call from another thread than the program's.
    // Lets the program run for this much virtual time, and returns once it waits with
    // nothing left to do before then (or has ended).
    void advance(int64_t microseconds);
    // Sets the computer's clock (the monotonic clock does not move): as when the user sets it.
    void set_wall_clock(int64_t wall_us);
    void inject(const Event& event);
    // Several events that reach the program together, as a host often delivers them.
    void inject_together(const std::vector<Event>& events);
    // Types text as a keyboard does: for each character a key press that carries it (the
    // virtual key of a letter, digit or space; 0 for the rest) and its release, all reaching
    // the program together, so that it reads them at the same pace in every run.
    void type_text(const std::string& utf8);
    // Where the program last said a text field has the focus (active) or lost it.
    struct TextInput {
        WindowId window = 0;
        bool active = false;
        Rect caret;
        int changes = 0;
    };
    TextInput text_input();
    // A window manager starts (true) or goes (false), as on a real display.
    void set_window_manager(bool running);
    // Whether the desktop keeps windows above the others on request.
    void set_keeps_above(bool keeps);
    // While refusing, create_window fails as a host out of resources does.
    void refuse_windows(bool refuse);
    // The program's thread is done with the host (its WinMain returned).
    void mark_finished();
    bool finished();

    std::vector<WindowId> window_ids();
    WindowInfo window_info(WindowId window);
    // The pixels the program has presented, the window's outer size.
    std::vector<uint32_t> read_pixels(WindowId window, int* width, int* height);
    bool save_png(WindowId window, const std::string& path);

    // Host.
    const char* name() const override { return "headless"; }
    int64_t wall_clock_us() override;
    int64_t monotonic_us() override;
    WindowId create_window(const WindowDesc& desc) override;
    void destroy_window(WindowId window) override;
    void set_window_rect(WindowId window, const Rect& rect) override;
    void set_show_state(WindowId window, ShowState state) override;
    void set_title(WindowId window, const std::string& title) override;
    void set_topmost(WindowId window, bool topmost) override;
    void raise_window(WindowId window) override;
    void present(WindowId window, const uint32_t* pixels, int width, int height, int stride,
                 const Rect* rects, int count) override;
    bool poll_event(Event* event) override;
    bool wait_event(Event* event, int64_t timeout_us) override;
    void wake() override;
    void watch_fd(int fd) override { watched_fds_.push_back(fd); }
    AudioOutput* audio() override { return audio_.get(); }
    HeadlessAudio& sound_log() { return *audio_; }  // the sounds played, for tests
    Rect screen_rect() override { return options_.screen; }
    Rect work_area() override { return options_.screen; }
    bool key_down_now(int virtual_key) override;
    void beep() override {}
    bool manages_windows() override;
    bool can_keep_above() override;
    void set_icon(WindowId window, const uint32_t* pixels, int width, int height) override;
    void set_still_icon(WindowId window, const std::vector<IconImage>& images) override;
    // A clipboard of its own, which tests read and fill through the same two calls.
    std::string clipboard_text() override;
    void set_clipboard_text(const std::string& text) override;
    void set_text_input(WindowId window, bool active, const Rect& caret) override;

private:
    struct HostWindow {
        WindowInfo info;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };

    bool take_event(Event* event);

    Options options_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Event> events_;
    std::map<WindowId, HostWindow> windows_;
    WindowId next_window_ = 1;
    std::map<int, bool> keys_down_;
    int64_t wall_offset_us_ = 0;  // wall = monotonic + offset
    int64_t virtual_monotonic_us_ = 0;
    int64_t granted_until_us_ = 0;
    uint64_t grant_generation_ = 0;  // each advance() is a new grant, even of no time
    bool parked_ = false;    // the program waits with nothing to do before granted_until
    bool finished_ = false;
    bool woken_ = false;
    bool refuse_windows_ = false;
    int wake_pipe_[2] = {-1, -1};  // free-running: wake() writes here, waiting polls it
    std::vector<int> watched_fds_;
    std::string clipboard_;
    TextInput text_input_;
    std::unique_ptr<HeadlessAudio> audio_ = create_headless_audio([this] { return monotonic_us(); });
};

}  // namespace platform::host
