#pragma once

#include <memory>

namespace quelvaro::audio {

class StreamShared;

// The platform's half of the output. run() is the audio thread's whole life:
// it finds the default device, opens a stream, feeds it from a CueTimeline,
// and when the device or the server goes away it reports that once and keeps
// trying again until it quits. It only ever waits in its own poll, which
// StreamShared::requestWake() interrupts, and every wait for the sound system
// is bounded, so a quit is noticed soon.
class StreamDriver
{
public:
    virtual ~StreamDriver() = default;
    virtual void run(StreamShared &shared) = 0;
};

// The driver for this platform: PulseAudio on Linux, WASAPI on Windows.
std::unique_ptr<StreamDriver> makePlatformDriver();

} // namespace quelvaro::audio
