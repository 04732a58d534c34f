#pragma once

#include <memory>

namespace quelvaro::audio {

class StreamShared;
class Wakeup;

// How far ahead the stream is kept full, and how long after its due time a
// cue is heard: the latency plus a request and room for this thread's
// wake-up. Cues due closer than that are late. Tests that study the sound
// sample by sample give a busy machine more room.
struct StreamTiming
{
    int latencyMs = 50;
    double leadMs = 120;
};

// The platform's half of the output. run() is the audio thread's whole life:
// it finds the default device, opens a stream, feeds it from a CueTimeline,
// lets it rest while no cue is near (CorkPolicy), and when the device or the server goes away it
// reports that once and keeps trying again until it quits. It only ever waits in its own poll,
// which StreamShared::requestWake() interrupts, and every wait for the sound system is bounded, so
// a quit is noticed soon.
class StreamDriver
{
public:
    virtual ~StreamDriver() = default;
    // Made on the UI thread before run() starts; what run() waits on.
    virtual std::shared_ptr<Wakeup> wakeup() = 0;
    virtual void run(StreamShared &shared) = 0;
};

// The driver for this platform: PulseAudio on Linux, WASAPI on Windows.
std::unique_ptr<StreamDriver> makePlatformDriver(StreamTiming timing = {});

} // namespace quelvaro::audio
