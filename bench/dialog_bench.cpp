// Opening a dialog: from the command to the dialog painted, controls and all, beside a
// 300 x 240 clock. The template is made into windows, WM_INITDIALOG places it, it is shown and
// every paint it asks for is handled.
#include <benchmark/benchmark.h>

#include "bench/clock_fixture.h"
#include "dialogs/dialogs.h"
#include "dialogs/records.h"
#include "res/resources.h"

namespace {

struct NoRecord {};

// Each opening gets a fresh record, as the command gives it.
template <class Record>
void OpenAndClose(benchmark::State& state, const char* name, DLGPROC procedure, HWND owner) {
    MSG msg;
    for (auto _ : state) {
        Record record;
        ScopedFarPointer parameter(&record);
        HWND dialog = CreateDialogParam(clockState.appInstance, name, owner, procedure, parameter.token());
        ShowWindow(dialog, SW_SHOW);
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        state.PauseTiming();
        DestroyWindow(dialog);
        clockState.adjustMode = ADJUST_CLOSED;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        state.ResumeTiming();
    }
}

struct DialogToOpen {
    const char* name;
    DLGPROC procedure;
    void (*open_and_close)(benchmark::State& state, const char* name, DLGPROC procedure, HWND owner);
};
constexpr DialogToOpen DIALOGS[] = {
    {"NejiBox", WindDlgProc, OpenAndClose<WindRecord>},
    {"TimeAdj", AdjustTimeDlgProc, OpenAndClose<AdjustTimeRecord>},
    {"SettingBox", CharactersDlgProc, OpenAndClose<CharactersRecord>},
    {"AboutBox", AboutDlgProc, OpenAndClose<NoRecord>},
};

void BM_OpenDialog(benchmark::State& state) {
    RegisterResources();
    BenchClock clock(300, 240);
    const DialogToOpen& d = DIALOGS[state.range(0)];
    state.SetLabel(d.name);
    clockState.appInstance = platform::program_instance();
    clockState.tileBitmap = LoadBitmap(clockState.appInstance, "wexbmp");
    clockState.dialogBrush = CreatePatternBrush(clockState.tileBitmap);
    d.open_and_close(state, d.name, d.procedure, clock.hwnd);
    DeleteObject(clockState.dialogBrush);
    DeleteObject(clockState.tileBitmap);
}
BENCHMARK(BM_OpenDialog)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
