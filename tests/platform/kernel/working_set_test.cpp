// Trimming the working set in this very process: what relocation and the program wrote keeps
// its value, trimmed code still runs, the pages really go, a traced process is left alone; and
// the idle loop trims once start-up has settled, and once more after a window came and went or
// new glyphs were drawn.
#include <gtest/gtest.h>

#include <link.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "platform/kernel/working_set.h"
#include "platform/user/state.h"
#include "platform/win16.h"
#include "tests/support/platform_run.h"
#include "tests/support/private_environment.h"

namespace {

using platform::kernel::trim_working_set;
using platform::kernel::WorkingSetTrim;

int Twice(int n) { return 2 * n; }
int Square(int n) { return n * n; }

// In .data, written below at run time: a trim that dropped it would read 1 back from the file.
volatile int written_at_run_time = 1;
// Relocated at load in a position-independent program (.data.rel.ro), then made read-only:
// a trim that dropped it would read unrelocated pointers back.
int (*const steps[])(int) = {&Twice, &Square};

// Hides the table from the optimiser, so the calls go through memory.
int (*const* laundered(int (*const* table)(int)))(int) {
    asm volatile("" : "+r"(table));
    return table;
}

bool in_relro_of_program(const void* address) {
    struct Search {
        uintptr_t address;
        bool found = false;
    } search{reinterpret_cast<uintptr_t>(address)};
    dl_iterate_phdr(
        [](dl_phdr_info* object, size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = object->dlpi_phdr[i];
                const uintptr_t begin = object->dlpi_addr + segment.p_vaddr;
                if (segment.p_type == PT_GNU_RELRO && s.address >= begin && s.address < begin + segment.p_memsz)
                    s.found = true;
            }
            return 0;
        },
        &search);
    return search.found;
}

long resident_file_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssFile:", 0) == 0) return std::stol(line.substr(8));
    return -1;
}

bool traced() {
    std::ifstream status("/proc/self/status");
    const std::string text((std::istreambuf_iterator<char>(status)), std::istreambuf_iterator<char>());
    return platform::kernel::status_says_traced(text);
}

TEST(WorkingSet, TrimKeepsWhatWasWrittenAndLetsCleanPagesGo) {
    if (traced()) GTEST_SKIP() << "under a debugger or tracer nothing is trimmed";
    ASSERT_TRUE(in_relro_of_program(&steps)) << "the table must be relocated and protected";
    written_at_run_time = static_cast<int>(getpid() % 1000) + 5000;
    const int written = written_at_run_time;
    std::vector<int> heap(100000);
    std::iota(heap.begin(), heap.end(), 0);
    const long resident_before = resident_file_kb();

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round == 1 ? "first trim" : "second trim");
        const WorkingSetTrim trim = trim_working_set();
        EXPECT_FALSE(trim.traced);
        EXPECT_GE(trim.objects_trimmed, 2) << "the program and the C library at least";
        EXPECT_GE(trim.objects_skipped, 1) << "the vDSO";
        EXPECT_GT(trim.bytes, 0u);
        if (round == 1) {
            EXPECT_LT(resident_file_kb(), resident_before) << "the file's pages left the process";
        }

        EXPECT_EQ(written_at_run_time, written);
        auto* table = laundered(steps);
        EXPECT_EQ(table[0](21), 42);
        EXPECT_EQ(table[1](12), 144);
        EXPECT_EQ(std::accumulate(heap.begin(), heap.end(), 0LL), 99999LL * 100000 / 2);
    }
}

TEST(WorkingSet, ATracedProcessIsLeftAlone) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(77);
        _exit(trim_working_set().traced ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "ptrace is not allowed here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a traced child trimmed";
    EXPECT_TRUE(platform::kernel::status_says_traced("Name:\tx\n")) << "no TracerPid: cannot tell";
}

// Draws text in a size nothing else draws, so that its glyphs are rendered now.
void DrawNewGlyphs(HWND hwnd) {
    LOGFONT logfont{};
    logfont.lfHeight = 37;
    HFONT font = CreateFontIndirect(&logfont);
    HDC hdc = GetDC(hwnd);
    HGDIOBJ previous = SelectObject(hdc, font);
    TextOut(hdc, 0, 0, "Qz", 2);
    SelectObject(hdc, previous);
    ReleaseDC(hwnd, hdc);
    DeleteObject(font);
}

// A window ticking once a second that opens a popup at its fifth tick and closes it at its
// sixth, and draws new glyphs at its fifteenth. The program thread writes ticks while the
// test thread waits.
int ticks = 0;
HWND popup;

LRESULT TickerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        ++ticks;
        if (ticks == 5)
            popup = CreateWindow("Ticker", "Popup", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, hwnd, nullptr, nullptr, nullptr);
        if (ticks == 6) DestroyWindow(popup);
        if (ticks == 15) DrawNewGlyphs(hwnd);
        return 0;
    }
    if (message == WM_DESTROY && hwnd != popup) PostQuitMessage(0);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

int TickerLoop() {
    ticks = 0;
    WNDCLASS wc;
    wc.lpfnWndProc = TickerProc;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "Ticker";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("Ticker", "Ticker", WS_OVERLAPPEDWINDOW, 10, 20, 200, 150, nullptr, nullptr, nullptr, nullptr);
    SetTimer(hwnd, 1, 1000, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return msg.wParam;
}

TEST(WorkingSet, TheIdleLoopTrimsOnceSettledAndAgainAfterWindowsOrGlyphsChanged) {
    testing_support::PrivateEnvironment environment;
    testing_support::PlatformRun run(TickerLoop);
    auto trims = [] { return platform::user::state().working_set.trims(); };
    run.advance_seconds(1.5);
    EXPECT_EQ(trims(), 0) << "start-up has not settled yet";
    run.advance_seconds(3);
    EXPECT_EQ(trims(), 1);
    run.advance_seconds(3);
    EXPECT_EQ(trims(), 1) << "the popup opened at the fifth second and closed at the sixth";
    run.advance_seconds(4);
    EXPECT_EQ(trims(), 2);
    run.advance_seconds(3);
    EXPECT_EQ(trims(), 2) << "an idle loop that has settled is not trimmed again";
    run.advance_seconds(5);
    EXPECT_EQ(trims(), 3) << "new glyphs at the fifteenth second";
    run.advance_seconds(20);
    EXPECT_EQ(trims(), 3);
    EXPECT_EQ(ticks, 39);
}

}  // namespace
