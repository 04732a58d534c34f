// The steady clock on Windows: the interrupt time, and the performance counter.
#include "timer/SteadyTime.h"

#include <windows.h>

#include <initializer_list>

namespace quelvaro::timer {

namespace {

using InterruptTimeReader = VOID(WINAPI *)(PULONGLONG);

// QueryInterruptTimePrecise (Windows 10 on) is exported by different DLLs
// and import libraries across Windows versions and toolchains: looked up
// once, by name. QueryUnbiasedInterruptTime* is not what is wanted: it
// leaves out the time asleep.
InterruptTimeReader interruptTimeReader()
{
    for (const wchar_t *dll : {L"kernel32.dll", L"kernelbase.dll"}) {
        if (HMODULE module = GetModuleHandleW(dll)) {
            if (FARPROC proc = GetProcAddress(module, "QueryInterruptTimePrecise"))
                return reinterpret_cast<InterruptTimeReader>(reinterpret_cast<void *>(proc));
        }
    }
    return nullptr;
}

} // namespace

std::int64_t steadyNowNs()
{
    // Interrupt time in 100 ns units since boot, sleep and hibernation included.
    static const InterruptTimeReader read = interruptTimeReader();
    if (read) {
        ULONGLONG ticks = 0;
        read(&ticks);
        return std::int64_t(ticks) * 100;
    }
    // The performance counter also counts through sleep.
    return performanceCounterNs();
}

std::int64_t performanceCounterNs()
{
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return std::int64_t(count.QuadPart / frequency) * 1'000'000'000 +
           std::int64_t(count.QuadPart % frequency) * 1'000'000'000 / frequency;
}

} // namespace quelvaro::timer
