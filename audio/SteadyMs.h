#pragma once

#include "timer/SteadyTime.h"

#include <cstdint>

namespace quelvaro::audio {

// The steady clock the output's cues are due on, in milliseconds: the UI
// thread stamps cues with it and the audio thread maps it to the stream's
// frames. The count's own clock (timer::SystemClock), read the same way, so
// a cue's due time means the same instant on both sides.
inline double steadyMs()
{
    // Through whole microseconds, as the count's clock reads it.
    const std::int64_t wholeUs = timer::steadyNowNs() / 1000;
    return double(wholeUs) / 1000.0;
}

} // namespace quelvaro::audio
