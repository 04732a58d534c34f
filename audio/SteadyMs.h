#pragma once

#include <chrono>

namespace quelvaro::audio {

// The steady clock the output's cues are due on, in milliseconds: the UI
// thread stamps cues with it and the audio thread maps it to the stream's
// frames.
inline double steadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace quelvaro::audio
