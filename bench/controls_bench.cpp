// The controls: opening a dialog of the colour dialog's make (radio buttons in a group box,
// three scroll bars, labelled statics, two push buttons) to its painted window, and one
// scroll step that repaints the bar whose thumb moved.
#include <benchmark/benchmark.h>

#include "bench/clock_fixture.h"
#include "platform/user/dialog_resources.h"

namespace {

// Builds a dialog template in memory and times it in two ways, each beside a fresh BenchClock
// whose window owns the dialog. One benchmark repeats the whole creation, from template through
// MixerProc's set-up to the last paint. The other opens the dialog once and times single thumb
// moves. Both use PaintAll to carry out the pending paints within the measured time.
platform::DialogResource MixerBox() {
    platform::DialogResource d;
    d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    d.x = 10;
    d.y = 5;
    d.width = 130;
    d.height = 134;
    d.caption = "Mixer";
    d.font_name = "System";
    d.font_size = 10;
    const DWORD V = WS_VISIBLE;
    d.items = {{"BUTTON", "&Select", -1, 75, 50, 50, 78, V | WS_GROUP | BS_GROUPBOX}};
    for (int k = 0; k < 5; ++k) {
        // Only the first button starts a group and takes the tab stop, so the five act as one set,
        // which ends at the next WS_GROUP control. Their ids run from 41 to 45.
        const DWORD first = k == 0 ? WS_GROUP | WS_TABSTOP : 0;
        d.items.push_back({"BUTTON", "Slot", 41 + k, 79, 62 + 12 * k, 40, 12, V | first | BS_RADIOBUTTON});
    }
    // Each column's ids step by k: the second has label 52, bar 55 and value 58, at x 27.
    for (int k = 0; k < 3; ++k) {
        const int x = 5 + 22 * k;
        d.items.push_back({"STATIC", "&Red", 51 + k, x, 4, 22, 10, V | WS_GROUP | SS_CENTER});
        d.items.push_back({"SCROLLBAR", "", 54 + k, x + 3, 16, 16, 100, V | WS_GROUP | WS_TABSTOP | SBS_VERT});
        d.items.push_back({"STATIC", "128", 57 + k, x + 3, 120, 16, 10, V | SS_CENTER});
    }
    d.items.push_back({"BUTTON", "OK", IDOK, 75, 10, 50, 14, V | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON});
    d.items.push_back({"BUTTON", "Cancel", IDCANCEL, 75, 28, 50, 14, V | WS_TABSTOP | BS_PUSHBUTTON});
    return d;
}

BOOL MixerProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    for (int k = 0; k < 3; ++k) {
        SetScrollRange(GetDlgItem(dialog, 54 + k), SB_CTL, 0, 255, FALSE);
        SetScrollPos(GetDlgItem(dialog, 54 + k), SB_CTL, 128, FALSE);
    }
    CheckRadioButton(dialog, 41, 45, 42);
    return TRUE;
}

// Every paint that is due, as the message loop would dispatch it.
void PaintAll() {
    // The filter leaves other messages queued. The loop ends only once the window procedures have
    // validated their update regions, since removing a WM_PAINT does not clear it.
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessage(&msg);
}

void BM_OpenDialogToPainted(benchmark::State& state) {
    BenchClock clock(300, 240);
    platform::register_dialog("MixerBox", MixerBox());
    for (auto _ : state) {
        const HWND dialog = CreateDialog(platform::program_instance(), "MixerBox", clock.hwnd, MixerProc);
        PaintAll();
        // Tearing the dialog down and repainting what it covered stay outside the measured time.
        state.PauseTiming();
        DestroyWindow(dialog);
        PaintAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDialogToPainted)->Unit(benchmark::kMillisecond);

void BM_ScrollStepRepaint(benchmark::State& state) {
    BenchClock clock(300, 240);
    platform::register_dialog("MixerBox", MixerBox());
    const HWND dialog = CreateDialog(platform::program_instance(), "MixerBox", clock.hwnd, MixerProc);
    PaintAll();
    const HWND bar = GetDlgItem(dialog, 54);
    int position = 0;
    for (auto _ : state) {
        SetScrollPos(bar, SB_CTL, position, TRUE);
        // Stays within the bar's range of 0 to 255: after 255 comes 0, so the thumb moves on every
        // step.
        position = (position + 1) % 256;
        PaintAll();
    }
    DestroyWindow(dialog);
}
BENCHMARK(BM_ScrollStepRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
