#pragma once

#include "AudioOutput.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QThread>

#include <memory>

namespace quelvaro {

namespace sound {
struct Shared;
class Engine;
} // namespace sound

// The real output: the mixer rendered into a QAudioSink in pull mode on a
// thread of its own, so a busy UI thread never delays a tone. The UI thread
// reads the clock from an atomic and hands cues over under a mutex held only
// to append them; it never waits for the device.
class SinkAudioOutput final : public AudioOutput
{
public:
    // Small, so a cue is heard soon after it is asked for (some backends
    // default to half a second), but room for three of the 20 ms periods Qt's
    // PulseAudio sink pulls: with less it can stall before playback starts.
    static constexpr int BufferMs = 60;
    static constexpr int StallMs = 1000;

    // Opens the system's default output; null with a reason if there is none.
    static std::unique_ptr<AudioOutput> open(QString *error);

    explicit SinkAudioOutput(const QAudioDevice &device);
    ~SinkAudioOutput() override;

    double currentTime() const override;
    bool suspended() const override;
    void resume() override;
    QString failure() const override;
    void schedule(std::span<const ToneSpec> cue) override;

    // The sample rate in use and the sink's buffer, once the device opened
    // (0 before); for diagnostics and the benchmark.
    int sampleRate() const;
    int bufferFrames() const;

private:
    std::shared_ptr<sound::Shared> m_shared;
    // Not every backend says when its device went away (a PulseAudio stream
    // killed with its sink just stops being pulled), so a clock that stands
    // still for a second while running counts as a lost device.
    mutable std::int64_t m_seenFrames = 0;
    mutable QElapsedTimer m_sinceMoved;
    QThread m_thread;
    sound::Engine *m_engine = nullptr;
};

} // namespace quelvaro
