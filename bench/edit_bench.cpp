// Typing into an edit field: one character handled, the field repainted, its notifications
// sent; ASCII and a three-byte Japanese character (three WM_CHARs).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/host/headless_host.h"
#include "platform/runtime.h"
#include "platform/user/dialog_resources.h"
#include "platform/win16.h"

namespace {

// TRUE for WM_INITDIALOG accepts the default focus, by the Windows convention; zero for everything
// else leaves it to the default handling.
BOOL QuietDlgProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Ties the runtime's life to one benchmark run: both handles are usable only between the
// constructor and the destructor, which stops the runtime.
struct EditBench {
    HWND dialog;
    HWND field;
    EditBench() {
        platform::host::HeadlessHost::Options options;
        platform::start_runtime(std::make_unique<platform::host::HeadlessHost>(options));
        platform::DialogResource d;
        d.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
        d.width = 247;
        d.height = 109;
        d.caption = "Bench";
        d.font_name = "System";
        d.font_size = 10;
        d.items = {{"EDIT", "", 118, 4, 4, 200, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL}};
        platform::register_dialog("BenchBox", d);
        dialog = CreateDialog(platform::program_instance(), "BenchBox", nullptr, QuietDlgProc);
        field = GetDlgItem(dialog, 118);
        SendMessage(field, EM_LIMITTEXT, 80, 0);
        // Paints the dialog now, so that its first painting does not fall into the timed loop.
        UpdateWindow(dialog);
    }
    ~EditBench() { platform::stop_runtime(); }
};

void type(benchmark::State& state, const char* character) {
    EditBench bench;
    int typed = 0;
    for (auto _ : state) {
        for (const char* p = character; *p; ++p) {
            // Without the cast a signed char would be sign-extended: the byte 0xE6 must arrive as
            // 230, not as a huge WPARAM. The final 1 is the repeat count.
            SendMessage(bench.field, WM_CHAR, static_cast<unsigned char>(*p), 1);
        }
        // Twenty Japanese characters make 60 WM_CHARs, still below the limit of 80 set in the
        // constructor, so typing never runs into it.
        if (++typed == 20) {  // a field's worth, then start again
            state.PauseTiming();
            SetWindowText(bench.field, "");
            typed = 0;
            state.ResumeTiming();
        }
    }
}

void BM_TypeAsciiCharacter(benchmark::State& state) { type(state, "w"); }
void BM_TypeJapaneseCharacter(benchmark::State& state) { type(state, "\xE6\x99\x82"); }
BENCHMARK(BM_TypeAsciiCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeJapaneseCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace
