#include "SteadyTime.h"

#include <windows.h>

#include <realtimeapiset.h>

namespace quelvaro {

std::int64_t steadyNowNs()
{
    // Interrupt time in 100 ns units since boot, sleep and hibernation
    // included; QueryUnbiasedInterruptTime* would leave them out.
    ULONGLONG ticks = 0;
    QueryInterruptTimePrecise(&ticks);
    return std::int64_t(ticks) * 100;
}

} // namespace quelvaro
