#pragma once

#include <cstdint>

namespace quelvaro::timer {

// Nanoseconds on the machine's steady clock: it never moves when the wall
// clock is set (by hand, by time synchronisation, by a change of time zone)
// and it goes on counting while the machine sleeps, so a talk timed across a
// closed laptop lid comes back at the right time. Its zero is arbitrary.
// Linux: CLOCK_BOOTTIME. Windows: the interrupt time, which counts sleep
// (its "unbiased" variant does not).
std::int64_t steadyNowNs();

#ifdef _WIN32
// Nanoseconds on the performance counter, which also counts through sleep:
// the clock Windows stamps its audio positions with.
std::int64_t performanceCounterNs();
#endif

} // namespace quelvaro::timer
