// The rasterizer's two budgets: a full repaint of a large face, and the second-hand tick.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/gdi/objects.h"
#include "platform/win16.h"

using namespace platform;
using namespace platform::gdi;

namespace {

struct Hand {
    double length;  // fraction of the radius
    double width;   // fraction of the radius, the hand's half-width at the hub
    int pen;        // pen width in pixels
};

// An outlined hand as a closed quadrilateral: tip, one side, tail, other side.
void draw_hand(HDC hdc, double angle, int radius, const Hand& hand) {
    // Angle 0 points up and grows clockwise, as y runs downwards: with radius 100 and length 0.6
    // the tip is at (0, -60). The sides lie at right angles to that direction, and the tail
    // reaches a tenth of the radius the other way.
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    const int tip_x = static_cast<int>(std::lround(s * radius * hand.length));
    const int tip_y = static_cast<int>(std::lround(-c * radius * hand.length));
    const int side_x = static_cast<int>(std::lround(c * radius * hand.width));
    const int side_y = static_cast<int>(std::lround(s * radius * hand.width));
    const int tail_x = static_cast<int>(std::lround(-s * radius * 0.1));
    const int tail_y = static_cast<int>(std::lround(c * radius * 0.1));
    MoveTo(hdc, tip_x, tip_y);
    LineTo(hdc, side_x, side_y);
    LineTo(hdc, tail_x, tail_y);
    LineTo(hdc, -side_x, -side_y);
    LineTo(hdc, tip_x, tip_y);
}

// Moves the viewport origin and does not put it back, so each call needs a DC of its own.
void paint_face(HDC hdc, int width, int height) {
    const RECT all{0, 0, width, height};
    HBRUSH background = CreateSolidBrush(RGB(0, 128, 128));
    // Comes before the origin moves, because the rectangle is measured from the top left corner.
    FillRect(hdc, &all, background);
    SetViewportOrg(hdc, width / 2, height / 2);
    // Leaves a margin of 20 pixels on the shorter side: 1920 x 1080 gives 520, 300 x 240 gives
    // 100.
    const int radius = std::min(width, height) / 2 - 20;

    HBRUSH dial = CreateSolidBrush(RGB(255, 255, 0));
    HPEN dial_pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 0));
    HBRUSH old_brush = SelectObject(hdc, dial);
    HPEN old_pen = SelectObject(hdc, dial_pen);
    for (int mark = 0; mark < 60; ++mark) {
        const double a = mark * M_PI / 30;
        const int x = static_cast<int>(std::lround(std::sin(a) * radius * 0.95));
        const int y = static_cast<int>(std::lround(-std::cos(a) * radius * 0.95));
        // Every fifth mark is larger: at radius 520 the half-sides are 13 and 4 pixels.
        const int half = mark % 5 == 0 ? radius / 40 : radius / 120;
        Rectangle(hdc, x - half, y - half, x + half, y + half);
    }
    SelectObject(hdc, old_brush);

    // At radius 520 the pens are 6, 8 and 1 pixels wide.
    const Hand hands[] = {{0.6, 0.06, radius / 85}, {0.85, 0.05, radius / 60}, {0.9, 0.01, 1}};
    for (int i = 0; i < 3; ++i) {
        HPEN pen = CreatePen(PS_SOLID, hands[i].pen, RGB(0, 0, 0));
        SelectObject(hdc, pen);
        draw_hand(hdc, 0.7 + i * 2.1, radius, hands[i]);
        // A pen must not be deleted while it is selected, so the dial's pen takes its place first.
        SelectObject(hdc, dial_pen);
        DeleteObject(pen);
    }
    SelectObject(hdc, old_pen);

    LOGFONT lf;
    lf.lfHeight = static_cast<int16_t>(radius / 8);
    lf.lfWeight = FW_BOLD;
    HFONT font = CreateFontIndirect(&lf);
    HFONT old_font = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 255, 255));
    SetTextAlign(hdc, TA_CENTER | TA_BOTTOM);
    // Bottom alignment puts the date above its line and top alignment puts the time below its own,
    // at 173 pixels either side of the centre for radius 520.
    TextOut(hdc, 0, -radius / 3, "Mon 12/31/99", 12);
    SetTextAlign(hdc, TA_CENTER | TA_TOP);
    TextOut(hdc, 0, radius / 3, "11:59:58 PM", 11);
    SelectObject(hdc, old_font);
    DeleteObject(font);
    DeleteObject(dial);
    DeleteObject(dial_pen);
    DeleteObject(background);
}

void BM_FullRepaint1920x1080(benchmark::State& state) {
    Surface surface;
    surface.resize(1920, 1080, 0);
    for (auto _ : state) {
        HDC hdc = create_window_dc(&surface, {0, 0}, surface.bounds());
        paint_face(hdc, 1920, 1080);
        delete_dc(hdc);
        // Emptied each time so that the record of damage does not grow from one iteration to the
        // next.
        surface.dirty.clear();
        benchmark::DoNotOptimize(surface.pixels.data());
    }
}
BENCHMARK(BM_FullRepaint1920x1080)->Unit(benchmark::kMillisecond);

// One tick that moves only the second hand: a DC, the pen, erase the old hand and draw the
// new one with R2_NOTXORPEN, put everything back.
void BM_SecondHandTick300x240(benchmark::State& state) {
    Surface surface;
    surface.resize(300, 240, 0x008080);
    HDC setup = create_window_dc(&surface, {0, 0}, surface.bounds());
    paint_face(setup, 300, 240);
    delete_dc(setup);
    int second = 0;
    // Matches the radius paint_face works out for 300 x 240.
    const int radius = 100;
    for (auto _ : state) {
        HDC hdc = create_window_dc(&surface, {0, 0}, surface.bounds());
        SetViewportOrg(hdc, 150, 120);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HPEN old = SelectObject(hdc, pen);
        SetROP2(hdc, R2_NOTXORPEN);
        // Drawing the same line twice with this mode restores the pixels, so each pass removes the
        // line the one before it left and adds the next. After 59 the new line is drawn for 60,
        // whose end rounds to the same point as that of 0, so the wrap to 0 still erases it.
        for (int s : {second, second + 1}) {
            const double a = s * M_PI / 30;
            MoveTo(hdc, 0, 0);
            LineTo(hdc, static_cast<int>(std::lround(std::sin(a) * radius)),
                   static_cast<int>(std::lround(-std::cos(a) * radius)));
        }
        SelectObject(hdc, old);
        DeleteObject(pen);
        delete_dc(hdc);
        surface.dirty.clear();
        second = (second + 1) % 60;
    }
}
BENCHMARK(BM_SecondHandTick300x240)->Unit(benchmark::kMicrosecond);

}  // namespace
