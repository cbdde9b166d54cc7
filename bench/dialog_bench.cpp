// Opening a dialog: from the command to the dialog painted, controls and all, beside a
// 300 x 240 clock. The template is made into windows, WM_INITDIALOG places it, it is shown and
// every paint it asks for is handled.
#include <benchmark/benchmark.h>

#include "bench/clock_fixture.h"
#include "dialogs/dialogs.h"
#include "res/resources.h"

namespace {

struct DialogToOpen {
    const char* name;
    DLGPROC procedure;
};
constexpr DialogToOpen DIALOGS[] = {
    {"NejiBox", WindDlgProc},
    {"TimeAdj", AdjustTimeDlgProc},
    {"SettingBox", CharactersDlgProc},
    {"AboutBox", AboutDlgProc},
};

void BM_OpenDialog(benchmark::State& state) {
    RegisterResources();
    BenchClock clock(300, 240);
    const DialogToOpen& d = DIALOGS[state.range(0)];
    state.SetLabel(d.name);
    clockState.appInstance = platform::program_instance();
    clockState.tileBitmap = LoadBitmap(clockState.appInstance, "wexbmp");
    clockState.dialogBrush = CreatePatternBrush(clockState.tileBitmap);
    MSG msg;
    for (auto _ : state) {
        HWND dialog = CreateDialog(clockState.appInstance, d.name, clock.hwnd, d.procedure);
        ShowWindow(dialog, SW_SHOW);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        state.PauseTiming();
        DestroyWindow(dialog);
        clockState.adjustMode = ADJUST_CLOSED;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        state.ResumeTiming();
    }
    DeleteObject(clockState.dialogBrush);
    DeleteObject(clockState.tileBitmap);
}
BENCHMARK(BM_OpenDialog)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
