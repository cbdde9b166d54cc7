/*
 * Supplies pixels for tests to compare: one function cuts a window's client area out of the frame
 * of the main host window, the other draws a second hand on a white memory bitmap and collects the
 * points it covers. Both count from the top left corner of the client area, so their results can
 * be matched point by point.
 */
#include "tests/support/client_pixels.h"

#include "face/geometry.h"

namespace testing_support {

ClientPixels client_pixels(ProgramRun& run, HWND hwnd) {
    int w = 0, h = 0;
    const std::vector<uint32_t> frame = run.host().read_pixels(run.main_host_window(), &w, &h);
    RECT outer, client;
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    // The frame starts at the window's outer corner, so the client area is shifted by border and
    // caption; an icon has neither.
    const int dx = IsIconic(hwnd) ? 0 : origin.x - outer.left;
    const int dy = IsIconic(hwnd) ? 0 : origin.y - outer.top;
    ClientPixels out;
    out.width = client.right;
    out.height = client.bottom;
    out.pixels.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) out.pixels.push_back(frame[static_cast<size_t>(y + dy) * w + x + dx]);
    }
    return out;
}

std::set<std::pair<int, int>> second_hand_pixels(int index, int width, int height) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HBITMAP old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    SetViewportOrg(dc, width / 2, height / 2);
    DrawHand(dc, faceGeometry.points[index], 1, SECOND_HAND_LENGTH, SECOND_HAND_WIDTH);
    // GetPixel takes logical coordinates, so the centred origin must be undone first.
    SetViewportOrg(dc, 0, 0);
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (GetPixel(dc, x, y) != RGB(255, 255, 255)) out.insert({x, y});
        }
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return out;
}

}  // namespace testing_support
