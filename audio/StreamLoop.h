#pragma once

#include "audio/CueTimeline.h"
#include "audio/OutputDevice.h"
#include "audio/SteadyMs.h"

#include <QString>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace quelvaro::audio {

class StreamShared;

// The audio thread's life, the same on every platform. It takes the cues the
// UI thread posts and places them on the stream's frames (CueTimeline), lets
// the stream rest while no cue is near (CorkPolicy), and holds the device to
// its answers and requests: a device that does not answer, stops asking for
// frames or never starts is an outage, reported once, and the stream is
// opened afresh every RetryMs until it plays again. Every wait is bounded and
// interrupted by the UI thread's wakeup, so a quit is noticed soon. The
// device (OutputDevice) only opens, writes, rests, waits and closes.
// No virtual destructor: final, and never deleted through DeviceEvents, whose own is protected.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor)
class StreamLoop final : private DeviceEvents
{
public:
    using Now = std::function<double()>;

    // Answers the sound system owes (connecting, opening a stream), bounded.
    static constexpr double AnswerLimitMs = 1500;
    // A playing stream that asks for nothing this long has stopped.
    static constexpr double StallMs = 1000;
    // A new stream that never takes more than its first fill.
    static constexpr double StartLimitMs = 4000;
    // Between attempts while the sound system is away.
    static constexpr double RetryMs = 1000;

    // `now`: the steady clock the cues are due on; tests move their own.
    StreamLoop(OutputDevice &device, StreamShared &shared, StreamTiming timing,
               Now now = &steadyMs);

    // Until StreamShared::requestQuit().
    void run();

    const CueTimeline &timeline() const { return m_timeline; }

private:
    enum class Phase
    {
        Waiting, // no stream; the next attempt at m_retryAt
        Opening, // asked for; answered through opened() or failed()
        Playing, // open, playing or resting
    };

    void takeCues();
    void step(double now);
    // Acts on a failure or a move the device told of.
    void settle(double now);
    void open(double now);
    void fail(const QString &why, double now);
    void close();
    // Rests the stream while no cue is near and wakes it ahead of one.
    void rest(double now);
    int timeoutMs(double now) const;

    // DeviceEvents
    void awaiting(const QString &ifLate) override;
    void opened(const DeviceStream &stream) override;
    void failed(const QString &why) override;
    void moved() override;
    void suspended(bool on) override;
    void underrun() override;
    std::int64_t request(std::optional<double> latencyMs) override;
    void render(float *mono, int frames) override;

    static constexpr double Never = std::numeric_limits<double>::infinity();

    OutputDevice &m_device;
    StreamShared &m_shared;
    const StreamTiming m_timing;
    const Now m_now;
    CueTimeline m_timeline;
    std::vector<TimedCue> m_incoming;

    Phase m_phase = Phase::Waiting;
    QString m_deviceName;
    double m_retryAt = 0;
    double m_deadline = Never;
    QString m_ifLate;
    std::optional<QString> m_failure; // noted by failed(), acted on by settle()
    bool m_moved = false;

    double m_openedAt = 0;
    double m_lastRequest = 0;
    int m_requests = 0;
    // The request being rendered: when it came and when its first frame is
    // heard, as far as the device could tell.
    double m_requestAt = 0;
    std::int64_t m_requestFrame = 0;
    std::optional<double> m_requestLatency;
    bool m_suspended = false;
    // A suspended device is reported when it does not resume by then: at
    // once while the stream plays; after a moment when it was suspended
    // while the stream rested and is being woken (a server resumes a sink it
    // suspended for idleness when a stream wants it again).
    double m_resumeBy = Never;
    bool m_resting = false;
    // When the last sound written will have been heard.
    double m_soundUntil = -Never;
    double m_recheckAt = Never;
    double m_wokeAt = 0; // 0 once the woken stream gave its first reading
};

} // namespace quelvaro::audio
