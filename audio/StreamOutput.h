#pragma once

#include "audio/AudioOutput.h"
#include "audio/OutputDevice.h"

#include <memory>
#include <thread>

namespace quelvaro::audio {

class StreamShared;

// The real output: the platform's device on an audio thread of its own, run
// by the feeding loop (StreamLoop) and fed with cues through StreamShared. The UI thread appends
// cues and reads a clock; it never calls into the sound system and never waits for the audio thread
// for more than TeardownMs: a thread that has not ended by then (stuck in a
// sound library, or not given a CPU yet) is left to end on its own.
class StreamOutput final : public AudioOutput
{
public:
    static constexpr int TeardownMs = 50;

    // The platform's output. Never null on the platforms we build for: an
    // output without a device keeps looking for one.
    static std::unique_ptr<AudioOutput> open(QString *error);
    // The same with other timing.
    static AudioOutputFactory factory(StreamTiming timing);

    StreamOutput(std::unique_ptr<OutputDevice> device, StreamTiming timing);
    ~StreamOutput() override;

    double nowMs() const override;
    void wake() override;
    void schedule(const TimedCue &cue) override;
    void withdraw(std::uint64_t id) override;
    void expectCue(double dueMs) override;

    // For diagnostics, tests and the benchmarks.
    const StreamShared &shared() const { return *m_shared; }
    // Whether the last teardown had to leave its thread behind.
    static bool abandonedThread();

private:
    std::shared_ptr<StreamShared> m_shared;
    std::thread m_thread;
    std::shared_ptr<struct ThreadEnd> m_end;
};

} // namespace quelvaro::audio
