// The whole clock on the stepped headless host, with its dialogs opened from the popup menu
// and driven with the keyboard and the mouse, as a user would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "clock/state.h"
#include "platform/gdi/surface.h"
#include "platform/runtime.h"
#include "tests/platform/user/dialog_test_support.h"
#include "tests/support/golden.h"
#include "tests/support/program_run.h"

namespace clock_dialogs {

inline int RunClock() { return WinMain(platform::program_instance(), nullptr, nullptr, SW_SHOWNORMAL); }

class ClockDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        run_ = std::make_unique<testing_support::ProgramRun>(RunClock);
        clock_ = platform::top_level_windows().front();
    }
    void TearDown() override { run_.reset(); }

    testing_support::ProgramRun& run() { return *run_; }
    HWND clock() const { return clock_; }
    // The open dialog: the front window when it is not the clock.
    HWND dialog() {
        const auto windows = platform::top_level_windows();
        return !windows.empty() && windows.front() != clock_ ? windows.front() : HWND();
    }
    HWND item(int id) { return GetDlgItem(dialog(), id); }

    void tap(int vk, bool alt = false) { dialog_test::PressKey(run(), vk, alt); }
    // Insert opens the popup menu over the clock; the item's mnemonic chooses it.
    void open_from_menu(char mnemonic) {
        run().advance_us(1000);
        tap(VK_INSERT);
        tap(mnemonic);
    }
    void click(int id) { dialog_test::Click(run(), dialog(), item(id)); }
    // A click a few pixels in from the top or the bottom edge of a control: a small vertical
    // scroll bar's upper or lower arrow.
    void click_near(int id, bool top) {
        RECT outer, c;
        GetWindowRect(dialog(), &outer);
        GetWindowRect(item(id), &c);
        platform::host::Event e;
        e.window = dialog_test::HostWindowOf(run(), dialog());
        e.x = (c.left + c.right) / 2 - outer.left;
        e.y = (top ? c.top + 3 : c.bottom - 4) - outer.top;
        e.kind = platform::host::EventKind::button_down;
        run().host().inject(e);
        e.kind = platform::host::EventKind::button_up;
        run().host().inject(e);
        run().settle();
    }
    // The system menu's Close, as the dialog's close box gives it.
    void close_box() {
        PostMessage(dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
        run().settle();
    }
    // Closes the dialog the way a user would: "OK" and "Cancel" click those buttons, "Enter"
    // and "Esc" are keys, "close box" the system menu's Close.
    void close_by(const std::string& how) {
        if (how == "OK") {
            click(IDOK);
        } else if (how == "Cancel") {
            click(IDCANCEL);
        } else if (how == "Enter") {
            tap(VK_RETURN);
        } else if (how == "Esc") {
            tap(VK_ESCAPE);
        } else {
            ASSERT_EQ(how, "close box");
            close_box();
        }
    }

    std::string settings_text() const {
        std::ifstream in(environment_.settings_directory() + "/RURUDORO.INI");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The screen around the clock and the open dialog: the desktop white, each window's
    // presented pixels at its place, the dialog in front.
    // The windows are given back to front; the clock and the front dialog unless said.
    std::vector<uint32_t> screen_pixels(platform::Rect* bounds, std::vector<HWND> windows = {}) {
        if (windows.empty()) windows = {clock(), dialog()};
        platform::Rect area;
        for (HWND w : windows) {
            RECT r;
            GetWindowRect(w, &r);
            area = area.unite({r.left, r.top, r.right, r.bottom});
        }
        std::vector<uint32_t> out(static_cast<size_t>(area.width() * area.height()), 0xFFFFFF);
        for (HWND w : windows) {
            RECT r;
            GetWindowRect(w, &r);
            int width = 0, height = 0;
            const auto pixels = run().host().read_pixels(dialog_test::HostWindowOf(run(), w), &width, &height);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    out[static_cast<size_t>((r.top - area.top + y) * area.width() + r.left - area.left + x)] =
                        pixels[static_cast<size_t>(y * width + x)];
                }
            }
        }
        *bounds = area;
        return out;
    }
    ::testing::AssertionResult matches_golden(const std::string& name, std::vector<HWND> windows = {}) {
        platform::Rect area;
        std::vector<uint32_t> pixels = screen_pixels(&area, windows);
        platform::gdi::Canvas canvas{pixels.data(), area.width(), area.height(), area.width()};
        return testing_support::matches_golden(canvas, name, "dialogs/data");
    }

    // A control's client-area pixels as drawn now, row by row.
    std::vector<COLORREF> control_pixels(HWND control) {
        RECT r;
        GetClientRect(control, &r);
        std::vector<COLORREF> out;
        HDC hdc = GetDC(control);
        for (int y = 0; y < r.bottom; ++y) {
            for (int x = 0; x < r.right; ++x) out.push_back(GetPixel(hdc, x, y));
        }
        ReleaseDC(control, hdc);
        return out;
    }

    testing_support::IsolatedEnvironment environment_;
    std::unique_ptr<testing_support::ProgramRun> run_;
    HWND clock_;
};

}  // namespace clock_dialogs
