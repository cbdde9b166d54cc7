// The Open dialog over a folder of many files: from the call to the dialog with its lists
// filled and every control painted, then closed (budget: no visible wait, 30 ms for a dialog).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/host/headless_host.h"
#include "platform/runtime.h"
#include "platform/win16.h"

namespace {

constexpr UINT PAINT_AND_CLOSE = WM_USER + 100;

// Once the dialog is up, paints it and its controls at once, then cancels it.
UINT PaintThenCancel(HWND dialog, UINT message, WPARAM, LPARAM) {
    // Posted rather than sent, so that it is handled from the message queue after the dialog has
    // finished initialising.
    if (message == WM_INITDIALOG) PostMessage(dialog, PAINT_AND_CLOSE, 0, 0);
    if (message != PAINT_AND_CLOSE) return 0;
    UpdateWindow(dialog);
    // The tab order is a ring, so the first control is remembered and the walk stops on coming
    // back to it; with no tab stop at all the loop does not start.
    for (HWND control = GetNextDlgTabItem(dialog, nullptr, FALSE), first = control; control;) {
        UpdateWindow(control);
        control = GetNextDlgTabItem(dialog, control, FALSE);
        if (control == first) break;
    }
    // Reaches controls the tab order may leave out, such as static text. One already painted has
    // nothing left to update.
    for (int id : {lst1, lst2, cmb1, cmb2, stc1}) UpdateWindow(GetDlgItem(dialog, id));
    // Cancelling ends the modal call, which lets the timed iteration finish without a user.
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    return 1;
}

void BM_OpenDialogOverManyFiles(benchmark::State& state) {
    const auto files = static_cast<int>(state.range(0));
    std::string pattern = (std::filesystem::temp_directory_path() / "horovane-open-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so the string must be writable.
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    for (int i = 0; i < files; ++i) {
        // The temporary stream creates an empty file and closes it at once. Even numbers get .WAV
        // and odd ones .wav, so the filter meets both cases.
        std::ofstream(folder / ("sound" + std::to_string(i) + (i % 2 ? ".wav" : ".WAV")));
        if (i % 100 == 0) std::filesystem::create_directory(folder / ("folder" + std::to_string(i)));
    }
    const std::filesystem::path saved = std::filesystem::current_path();
    // The request below names no starting folder; the current one leads the dialog to the files.
    std::filesystem::current_path(folder);
    platform::host::HeadlessHost::Options options;
    options.stepped = false;
    platform::start_runtime(std::make_unique<platform::host::HeadlessHost>(options));

    char file[260];
    char title[512];
    OPENFILENAME ofn;
    ofn.lStructSize = 72;
    // Pairs of description and pattern, ended by an empty string: the literal's own terminator
    // supplies the last null.
    ofn.lpstrFilter = "Wave Files (*.WAV)\0*.WAV\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrTitle = "Horovane - Timer WAV Sound";
    ofn.Flags = OFN_CREATEPROMPT | OFN_HIDEREADONLY | OFN_ENABLEHOOK;
    ofn.lpstrDefExt = "wav";
    ofn.lpfnHook = PaintThenCancel;
    for (auto _ : state) {
        file[0] = '\0';
        benchmark::DoNotOptimize(GetOpenFileName(&ofn));
    }
    platform::stop_runtime();
    // Leaves the folder before it is deleted.
    std::filesystem::current_path(saved);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_OpenDialogOverManyFiles)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
