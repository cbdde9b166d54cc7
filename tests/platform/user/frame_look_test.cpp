// The frames the layer draws, pixel for pixel: a dialog's modal frame takes the caption's
// colour, active and inactive; a sizing frame carries marks where its corner zones end, and
// the pointer's zones end there too; one frame again at scale 2.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless_host.h"
#include "platform/host/scale.h"
#include "platform/runtime.h"
#include "platform/win16.h"
#include "tests/platform/user/dialog_test_support.h"
#include "tests/support/golden.h"
#include "tests/support/platform_run.h"
#include "tests/support/private_environment.h"

namespace {

using testing_support::matches_golden;
using testing_support::PlatformRun;
using testing_support::PrivateEnvironment;

constexpr DWORD MODAL_FRAME = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
constexpr DWORD SIZING_POPUP = WS_POPUP | WS_BORDER | WS_THICKFRAME;

struct Framed {
    HWND shot;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
};

// Shows a window of the style at (50, 50), and another window after it when the first is to
// be inactive; the program then waits for the test.
std::unique_ptr<PlatformRun> ShowFramed(Framed& f, DWORD style, int width, int height, bool active) {
    return std::make_unique<PlatformRun>([&f, style, width, height, active] {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "Framed";
        wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
        RegisterClass(&wc);
        f.shot = CreateWindow("Framed", "Frame", style, 50, 50, width, height, nullptr, nullptr,
                              platform::program_instance(), nullptr);
        ShowWindow(f.shot, SW_SHOWNORMAL);
        if (!active) {
            HWND other = CreateWindow("Framed", "Other", WS_OVERLAPPEDWINDOW, 400, 400, 100, 80, nullptr, nullptr,
                                      platform::program_instance(), nullptr);
            ShowWindow(other, SW_SHOWNORMAL);
        }
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        return 0;
    });
}

platform::gdi::Canvas Read(PlatformRun& run, Framed& f) {
    f.pixels = run.host().read_pixels(dialog_test::HostWindowOf(run, f.shot), &f.width, &f.height);
    platform::gdi::Canvas c;
    c.pixels = f.pixels.data();
    c.width = f.width;
    c.height = f.height;
    c.stride = f.width;
    return c;
}

class FrameLook : public ::testing::Test {
protected:
    PrivateEnvironment environment_;
};

TEST_F(FrameLook, ModalAndSizingFramesMatchTheGoldens) {
    struct Case {
        const char* golden;
        DWORD style;
        int width, height;
        bool active;
    };
    const Case cases[] = {
        {"frame_modal_active", MODAL_FRAME, 120, 70, true},
        {"frame_modal_inactive", MODAL_FRAME, 120, 70, false},
        {"frame_sizing_active", WS_OVERLAPPEDWINDOW, 160, 100, true},
        {"frame_sizing_popup_inactive", SIZING_POPUP, 90, 70, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        Framed f;
        auto run = ShowFramed(f, c.style, c.width, c.height, c.active);
        ASSERT_EQ(GetActiveWindow() == f.shot, c.active);
        EXPECT_TRUE(matches_golden(Read(*run, f), c.golden));
    }
}

TEST_F(FrameLook, TheModalFramesBandIsTheCaptionsColourAndFollowsTheActivation) {
    Framed f;
    auto run = ShowFramed(f, MODAL_FRAME, 120, 70, true);
    auto band = [&] {
        Read(*run, f);
        return f.pixels[static_cast<size_t>(f.height / 2) * f.width + 1] & 0xFFFFFF;  // left side, inside the black
    };
    EXPECT_EQ(band(), 0x000080u) << "active: the caption's dark blue";
    platform::host::Event e;
    e.window = dialog_test::HostWindowOf(*run, f.shot);
    e.kind = platform::host::EventKind::focus_lost;
    run->host().inject(e);
    run->settle();
    EXPECT_EQ(band(), 0xFFFFFFu) << "inactive: the inactive caption's white";
    e.kind = platform::host::EventKind::focus_gained;
    run->host().inject(e);
    run->settle();
    EXPECT_EQ(band(), 0x000080u);
}

// The marks stand on the first pixel past each corner zone, on all four sides, and a press
// there sizes along the side while the pixel before it sizes from the corner.
TEST_F(FrameLook, TheSizingFramesMarksStandWhereItsCornerZonesEnd) {
    constexpr int width = 160, height = 100, reach = 24;
    Framed f;
    auto run = ShowFramed(f, SIZING_POPUP, width, height, true);
    Read(*run, f);
    auto pixel = [&](int x, int y) { return f.pixels[static_cast<size_t>(y) * f.width + x] & 0xFFFFFF; };
    struct Mark {
        const char* side;
        int x, y;      // the mark's pixel in the band, window coordinates
        int dx, dy;    // towards the corner it belongs to
        int corner, along;
    };
    const Mark marks[] = {
        {"top, left end", reach, 2, -1, 0, HTTOPLEFT, HTTOP},
        {"top, right end", width - reach - 1, 2, 1, 0, HTTOPRIGHT, HTTOP},
        {"bottom, left end", reach, height - 3, -1, 0, HTBOTTOMLEFT, HTBOTTOM},
        {"bottom, right end", width - reach - 1, height - 3, 1, 0, HTBOTTOMRIGHT, HTBOTTOM},
        {"left, top end", 2, reach, 0, -1, HTTOPLEFT, HTLEFT},
        {"left, bottom end", 2, height - reach - 1, 0, 1, HTBOTTOMLEFT, HTLEFT},
        {"right, top end", width - 3, reach, 0, -1, HTTOPRIGHT, HTRIGHT},
        {"right, bottom end", width - 3, height - reach - 1, 0, 1, HTBOTTOMRIGHT, HTRIGHT},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.side);
        EXPECT_EQ(pixel(m.x, m.y), 0x000000u) << "the mark";
        EXPECT_EQ(pixel(m.x + m.dx, m.y + m.dy), 0xC0C0C0u) << "grey band on the corner's side";
        EXPECT_EQ(pixel(m.x - m.dx, m.y - m.dy), 0xC0C0C0u) << "grey band on the side's";
        const LPARAM at = MAKELPARAM(50 + m.x, 50 + m.y);
        const LPARAM before = MAKELPARAM(50 + m.x + m.dx, 50 + m.y + m.dy);
        EXPECT_EQ(SendMessage(f.shot, WM_NCHITTEST, 0, at), m.along);
        EXPECT_EQ(SendMessage(f.shot, WM_NCHITTEST, 0, before), m.corner);
    }
}

TEST_F(FrameLook, ASizingFrameAtScaleTwoMatchesItsGolden) {
    Framed f;
    auto run = ShowFramed(f, WS_OVERLAPPEDWINDOW, 160, 100, true);
    Read(*run, f);
    constexpr int scale = 2;
    std::vector<uint32_t> big(static_cast<size_t>(f.width * scale) * f.height * scale);
    platform::host::enlarge_pixels(f.pixels.data(), f.width, f.width, f.height, scale, big.data(), f.width * scale);
    platform::gdi::Canvas c;
    c.pixels = big.data();
    c.width = f.width * scale;
    c.height = f.height * scale;
    c.stride = c.width;
    EXPECT_TRUE(matches_golden(c, "frame_sizing_active_x2"));
}

}  // namespace
