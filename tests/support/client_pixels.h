// The pixels of a window's client area as the headless screen shows them.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/win16.h"
#include "tests/support/program_run.h"

namespace testing_support {

struct ClientPixels {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
    platform::gdi::Canvas canvas() { return {pixels.data(), width, height, width}; }
};

// What the program last presented of hwnd's client area (a minimised window: its icon).
ClientPixels client_pixels(ProgramRun& run, HWND hwnd);

// The pixels (x, y) of a client area this large that a second hand at this face point covers,
// drawn the way the clock draws it.
std::set<std::pair<int, int>> second_hand_pixels(int index, int width, int height);

}  // namespace testing_support
