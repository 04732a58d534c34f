#pragma once

#include "tests/support/FakeClock.h"
#include "timer/CuePlayer.h"

#include <QString>

#include <limits>
#include <vector>

namespace quelvaro::test {

// Records every cue with the fake clock's time at which it was asked for.
class RecordingCues final : public timer::CuePlayer
{
public:
    struct Cue
    {
        QString kind;  // "tick", "alarm", "remind"
        int value = 0; // the second for a tick, the beeps for a reminder
        double atMs = 0;
        timer::CueTime due;
        int order = 0; // among cues and forecasts
    };

    explicit RecordingCues(const timer::Clock &clock) : m_clock(clock) {}

    void ensureAudio() override { ++ensureCalls; }
    void tickBeep(int sec, timer::CueTime at) override
    {
        cues.push_back({QStringLiteral("tick"), sec, m_clock.nowMs(), at, m_order++});
    }
    void playAlarm(timer::CueTime at) override
    {
        cues.push_back({QStringLiteral("alarm"), 0, m_clock.nowMs(), at, m_order++});
    }
    void playOtRemind(int beeps, timer::CueTime at) override
    {
        cues.push_back({QStringLiteral("remind"), beeps, m_clock.nowMs(), at, m_order++});
    }

    void expectCue(const timer::ForeseenCue &next) override
    {
        expected.push_back({m_clock.nowMs(), next.dueMs, m_order++, next});
    }
    // The forecast in force just before the given cue was asked for.
    double foreseenBefore(const Cue &cue) const
    {
        double due = std::numeric_limits<double>::infinity();
        for (const auto &e : expected)
            if (e.order < cue.order)
                due = e.dueMs;
        return due;
    }

    int count(const QString &kind) const
    {
        int n = 0;
        for (const auto &c : cues)
            n += c.kind == kind;
        return n;
    }

    // What the engine foresaw, when: the next cue's due time (infinity: none).
    struct Expected
    {
        double atMs = 0;
        double dueMs = 0;
        int order = 0;
        timer::ForeseenCue cue;
    };

    std::vector<Cue> cues;
    std::vector<Expected> expected;
    int ensureCalls = 0;

private:
    const timer::Clock &m_clock;
    int m_order = 0;
};

} // namespace quelvaro::test
