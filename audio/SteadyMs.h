#pragma once

#include "timer/SteadyTime.h"

namespace quelvaro::audio {

// The steady clock the output's cues are due on, in milliseconds: the UI
// thread stamps cues with it and the audio thread maps it to the stream's
// frames. The count's own clock (timer::SystemClock), read the same way, so
// a cue's due time means the same instant on both sides.
inline double steadyMs()
{
    return double(timer::steadyNowNs() / 1000) / 1000.0;
}

} // namespace quelvaro::audio
