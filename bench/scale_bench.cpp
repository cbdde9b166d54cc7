// Enlarging what a second hand damages to the screen's scale.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/raster.h"
#include "platform/win16.h"
#include "platform/host/scale.h"

namespace {

// A 1280 x 720 face at 3 fills a 3840 x 2160 screen. A second's damage: the strips of the
// hand's old and new lines (drawn inverting, as the clock draws them), enlarged.
void BM_EnlargeSecondHandDamageAt3(benchmark::State& state) {
    constexpr int width = 1280, height = 720, scale = 3;
    std::vector<uint32_t> runtime(static_cast<size_t>(width) * height, 0xC0C0C0);
    std::vector<uint32_t> device(runtime.size() * scale * scale);
    const platform::gdi::Canvas canvas{runtime.data(), width, height, width};
    const platform::Point centre{640, 360};
    const platform::Point tips[] = {{790, 60}, {820, 75}};
    for (auto _ : state) {
        for (const platform::Point tip : tips) {
            const auto damage = platform::gdi::draw_thin_line(canvas, canvas.bounds(), tip, centre, 0, R2_NOTXORPEN);
            for (int i = 0; i < damage.count; ++i) {
                const platform::Rect& r = damage.strips[i];
                platform::host::enlarge_pixels(canvas.row(r.top) + r.left, width, r.width(), r.height(), scale,
                                               device.data() + static_cast<size_t>(r.top * scale) * width * scale +
                                                   r.left * scale,
                                               width * scale);
            }
        }
        benchmark::DoNotOptimize(device.data());
    }
}
BENCHMARK(BM_EnlargeSecondHandDamageAt3)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A second's change at 3840 x 2160 at scale 1 as the clock meets it: the surface's rows, their
// pages and the page tables have left the caches during the second of sleep. The old hand is
// inverted away and the new one in, each about 1000 rows long and steep, so that each row is
// on a page of its own. Argument 0: shared memory, as the window's segment is, in pages of
// 4 KB (a kernel gives shared memory no huge pages unless told to); 1: private memory in huge
// pages where the kernel grants them, as a surface of the platform's own is. The difference
// is what the page walks cost.
void BM_SecondHandOnAColdSurface3840x2160(benchmark::State& state) {
    constexpr int width = 3840, height = 2160;
    constexpr size_t bytes = size_t{width} * height * 4;
    constexpr size_t huge = size_t{2} << 20;
    const bool private_huge = state.range(0) == 1;
    void* map = mmap(nullptr, bytes + huge, PROT_READ | PROT_WRITE,
                     (private_huge ? MAP_PRIVATE : MAP_SHARED) | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) {
        state.SkipWithError("no memory for the surface");
        return;
    }
    auto* pixels = reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(map) + huge - 1) & ~(huge - 1));
    if (private_huge) madvise(pixels, bytes, MADV_HUGEPAGE);
    std::fill_n(pixels, bytes / 4, 0xC0C0C0u);
    std::vector<uint32_t> other(size_t{64} << 20 >> 2, 1);  // more than the caches hold
    const platform::gdi::Canvas canvas{pixels, width, height, width};
    const platform::Point centre{1920, 1080};
    const platform::Point tips[] = {{1920 + 104, 86}, {1920 + 207, 92}};
    uint32_t sink = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < other.size(); i += 16) sink += ++other[i];
        state.ResumeTiming();
        for (const platform::Point tip : tips) {
            const auto damage = platform::gdi::draw_thin_line(canvas, canvas.bounds(), centre, tip, 0, R2_NOTXORPEN);
            benchmark::DoNotOptimize(damage.count);
        }
    }
    benchmark::DoNotOptimize(sink);
    state.SetLabel(private_huge ? "private, huge pages where granted" : "shared, 4 KB pages");
    munmap(map, bytes + huge);
}
// A fixed count: each iteration first spends some milliseconds untimed, emptying the caches.
BENCHMARK(BM_SecondHandOnAColdSurface3840x2160)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
