// The steady clock on POSIX systems: CLOCK_BOOTTIME where there is one.
#include "timer/SteadyTime.h"

#include <time.h>

namespace quelvaro::timer {

std::int64_t steadyNowNs()
{
#ifdef CLOCK_BOOTTIME
    // CLOCK_MONOTONIC stands still during suspend; this one does not.
    constexpr clockid_t id = CLOCK_BOOTTIME;
#else
    // Elsewhere (macOS) CLOCK_MONOTONIC already counts through sleep.
    constexpr clockid_t id = CLOCK_MONOTONIC;
#endif
    timespec now{};
    clock_gettime(id, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace quelvaro::timer
