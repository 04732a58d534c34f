// The feeding loop every platform's device runs under.
#include "audio/StreamLoop.h"

#include "audio/CorkPolicy.h"
#include "audio/StreamShared.h"

#include <algorithm>
#include <cmath>

namespace quelvaro::audio {

namespace {
// The rate the timeline renders at until a device says its own.
constexpr int FirstRate = 48000;
} // namespace

StreamLoop::StreamLoop(OutputDevice &device, StreamShared &shared, StreamTiming timing, Now now)
    : m_device(device), m_shared(shared), m_timing(timing), m_now(std::move(now)),
      m_timeline(FirstRate, timing.leadMs)
{
    m_incoming.reserve(StreamShared::MaxPending);
}

void StreamLoop::run()
{
    QString why;
    if (!m_device.begin(*this, &why)) {
        StreamShared::reportDown(why);
        return;
    }
    m_shared.leadMs.store(m_timing.leadMs);
    while (!m_shared.quitRequested()) {
        const double now = m_now();
        m_shared.takeWake();
        takeCues();
        step(now);
        rest(now);
        if (!m_device.wait(timeoutMs(now)))
            break;
    }
    close();
    m_device.end();
}

void StreamLoop::takeCues()
{
    m_shared.takeCues(m_incoming);
    for (const TimedCue &cue : m_incoming)
        m_timeline.add(cue);
    m_incoming.clear();
}

void StreamLoop::step(double now)
{
    settle(now);
    switch (m_phase) {
    case Phase::Waiting:
        if (now >= m_retryAt)
            open(now);
        break;
    case Phase::Opening:
        if (now >= m_deadline)
            fail(m_ifLate, now);
        break;
    case Phase::Playing:
        if (m_suspended) {
            if (!m_resting && now >= m_resumeBy) {
                StreamShared::reportDown(QStringLiteral("perangkat audio ditangguhkan"));
                m_resumeBy = Never;
            }
            break;
        }
        // A resting stream owes no requests.
        if (m_resting)
            break;
        // Counted only once the stream has taken more than its first fill:
        // a device that is still starting is not a stopped one.
        if (m_requests >= 2 && now - m_lastRequest > StallMs)
            fail(QStringLiteral("perangkat audio berhenti"), now);
        else if (m_requests < 2 && now - m_openedAt > StartLimitMs)
            fail(QStringLiteral("perangkat audio tidak mulai"), now);
        break;
    }
}

void StreamLoop::settle(double now)
{
    if (m_failure) {
        const QString why = *m_failure;
        m_failure.reset();
        m_moved = false;
        fail(why, now);
    } else if (m_moved) {
        m_moved = false;
        close();
        m_phase = Phase::Waiting;
        m_retryAt = now;
    }
}

void StreamLoop::open(double now)
{
    close();
    m_phase = Phase::Opening;
    m_deadline = Never;
    m_device.open();
    settle(now);
}

void StreamLoop::fail(const QString &why, double now)
{
    StreamShared::reportDown(why);
    close();
    m_phase = Phase::Waiting;
    m_retryAt = now + RetryMs;
}

void StreamLoop::close()
{
    m_device.close();
    m_timeline.unmap();
    m_phase = Phase::Waiting;
    m_suspended = false;
    m_resting = false;
    m_shared.resting.store(false);
    m_soundUntil = -Never;
    m_requests = 0;
}

void StreamLoop::rest(double now)
{
    m_recheckAt = Never;
    // A new stream plays until it has taken more than its first fill: one
    // that never does is a fault to find now, not at the first cue.
    if (m_phase != Phase::Playing || m_requests < 2)
        return;
    // A waiting cue that is overdue (the sound was away) is due now: it is
    // still to be played, not a forecast that did not come true.
    const double waiting = m_timeline.nextWaitingMs();
    const double next =
        std::min(m_shared.expected(), std::isfinite(waiting) ? std::max(waiting, now) : waiting);
    const auto decision = CorkPolicy::decide(!m_resting, now, next, m_soundUntil);
    m_recheckAt = decision.recheckAtMs;
    if (decision.play != m_resting)
        return;
    if (!m_device.rest(!decision.play)) {
        settle(now);
        return;
    }
    m_resting = !decision.play;
    m_shared.resting.store(m_resting);
    if (m_resting) {
        // Its frames no longer keep time while it rests.
        m_timeline.unmap();
        return;
    }
    m_shared.wakes.fetch_add(1);
    m_wokeAt = now;
    // From now on it owes requests again, so a sound system that froze or
    // died while the stream rested is found out now.
    m_lastRequest = now;
    if (m_suspended)
        m_resumeBy = now + StallMs;
}

int StreamLoop::timeoutMs(double now) const
{
    double until = Never;
    switch (m_phase) {
    case Phase::Waiting:
        until = m_retryAt;
        break;
    case Phase::Opening:
        until = m_deadline;
        break;
    case Phase::Playing:
        if (m_suspended)
            until = m_resting ? Never : m_resumeBy;
        else if (!m_resting)
            until = m_requests >= 2 ? m_lastRequest + StallMs + 1 : m_openedAt + StartLimitMs + 1;
        break;
    }
    until = std::min(until, m_recheckAt);
    if (!std::isfinite(until))
        return -1;
    return std::max(1, int(std::ceil(until - now)));
}

void StreamLoop::awaiting(const QString &ifLate)
{
    m_deadline = m_now() + AnswerLimitMs;
    m_ifLate = ifLate;
}

void StreamLoop::opened(const DeviceStream &stream)
{
    if (m_phase != Phase::Opening)
        return;
    const double now = m_now();
    m_phase = Phase::Playing;
    m_deviceName = stream.name;
    m_openedAt = now;
    m_lastRequest = now;
    m_requests = 0;
    m_suspended = stream.suspended;
    m_resumeBy = now + StallMs;
    m_timeline.setSampleRate(stream.rate);
    m_shared.rate.store(m_timeline.sampleRate());
    m_shared.streamsOpened.fetch_add(1);
}

void StreamLoop::failed(const QString &why)
{
    if (!m_failure && m_phase != Phase::Waiting)
        m_failure = why;
}

void StreamLoop::moved()
{
    m_moved = true;
}

void StreamLoop::suspended(bool on)
{
    // A suspended sink (by the user or the server) is an outage that ends by
    // itself: the stream stays and plays again once the sink resumes. One
    // suspended while the stream rests may be the server's saving of an idle
    // sink, which it undoes when the stream plays again.
    const double now = m_now();
    m_suspended = on;
    if (on) {
        m_resumeBy = m_resting ? Never : now;
        m_timeline.unmap();
    } else {
        m_lastRequest = now;
        StreamShared::reportUp(m_deviceName);
    }
}

void StreamLoop::underrun()
{
    m_shared.underruns.fetch_add(1);
}

std::int64_t StreamLoop::request(std::optional<double> latencyMs)
{
    const double now = m_now();
    m_lastRequest = now;
    m_requestAt = now;
    m_requestLatency = latencyMs;
    // Sound is back once a stream has taken its first fill and asks again.
    if (++m_requests == 2)
        StreamShared::reportUp(m_deviceName);
    // Mapped only from then on: before, a device may not be consuming at
    // all, whatever it says. Nor while it rests: a request that was on its
    // way when the stream was told to rest speaks of a stream that stops,
    // and a mapping taken from it would place the next cue after the wake
    // as long overdue.
    std::int64_t behind = 0;
    if (m_requests >= 2 && latencyMs && !m_resting) {
        m_shared.latencyMs.store(*latencyMs);
        if (m_wokeAt > 0) {
            m_shared.wakeMs.store(now - m_wokeAt);
            m_wokeAt = 0;
        }
        behind = m_timeline.observe(now, *latencyMs);
    }
    m_requestFrame = m_timeline.writeFrame();
    return behind;
}

void StreamLoop::render(float *mono, int frames)
{
    const bool sounding = m_timeline.sounding();
    m_timeline.render(mono, frames);
    m_shared.frames.store(m_timeline.writeFrame());
    // Until the last sound written is heard the stream must not rest: a
    // resting stream keeps what it holds for later.
    if (!sounding && !m_timeline.sounding())
        return;
    if (m_timeline.mapped()) {
        m_soundUntil = m_timeline.heardAtMs(m_timeline.writeFrame());
    } else {
        // Unmapped: what the device said, or the queue it was asked for,
        // and what this request adds.
        const double queued = std::max(m_requestLatency.value_or(0), double(m_timing.latencyMs));
        m_soundUntil =
            m_requestAt + queued +
            double(m_timeline.writeFrame() - m_requestFrame) * 1000.0 / m_timeline.sampleRate();
    }
}

} // namespace quelvaro::audio
