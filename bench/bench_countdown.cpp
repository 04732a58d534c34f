// Cost of one steady-state tick with its render, and of the pure text and colour helpers.
#include "prefs/Preferences.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingCues.h"
#include "timer/Countdown.h"
#include "timer/TimeText.h"
#include "timer/WarningColor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;

namespace {
std::atomic<long> allocations{0};
}

// Count every heap allocation of the process, Qt's containers included (they
// call malloc directly, not operator new).
#if defined(__GLIBC__)
extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *malloc(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void *calloc(std::size_t n, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void *realloc(void *p, std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}
#endif

// A tick that shows no new second: the common case, four out of five ticks.
static void BM_TickSteady(benchmark::State &state)
{
    Preferences prefs;
    prefs.setTotalSec(1'000'000);
    test::FakeClock clock;
    SilentCuePlayer cues;
    Countdown cd(prefs, clock, cues);
    cd.resetRemainingToTotal();
    cd.start();
    clock.advance(300); // mid-second: the following ticks keep the text
    const long before = allocations.load();
    for (auto _ : state) {
        cd.tick();
        benchmark::ClobberMemory();
    }
    state.counters["allocs/tick"] =
        benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickSteady);

// Ticks at the real 200 ms cadence inside the warning zone: text changes once
// a second, colour on every tick.
static void BM_TickWarningZone(benchmark::State &state)
{
    Preferences prefs;
    prefs.setTotalSec(1'000'000);
    prefs.setWarnPercent(100);
    test::FakeClock clock;
    SilentCuePlayer cues;
    Countdown cd(prefs, clock, cues);
    cd.resetRemainingToTotal();
    cd.start();
    const long before = allocations.load();
    for (auto _ : state)
        clock.advance(Countdown::TickIntervalMs);
    state.counters["allocs/tick"] =
        benchmark::Counter(double(allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickWarningZone);

static void BM_Fmt(benchmark::State &state)
{
    double s = 3599.4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fmt(s));
        s += 0.2;
    }
}
BENCHMARK(BM_Fmt);

BENCHMARK_MAIN();
