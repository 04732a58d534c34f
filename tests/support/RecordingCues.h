#pragma once

#include "CuePlayer.h"
#include "FakeClock.h"

#include <QString>
#include <vector>

namespace quelvaro::test {

// Records every cue with the fake clock's time at which it was asked for.
class RecordingCues final : public CuePlayer
{
public:
    struct Cue
    {
        QString kind;  // "tick", "alarm", "remind"
        int value = 0; // the second for a tick, the beeps for a reminder
        double atMs = 0;
        CueTime due;
    };

    explicit RecordingCues(const Clock &clock) : m_clock(clock) {}

    void ensureAudio() override { ++ensureCalls; }
    void tickBeep(int sec, CueTime at) override
    {
        cues.push_back({QStringLiteral("tick"), sec, m_clock.nowMs(), at});
    }
    void playAlarm(CueTime at) override
    {
        cues.push_back({QStringLiteral("alarm"), 0, m_clock.nowMs(), at});
    }
    void playOtRemind(int beeps, CueTime at) override
    {
        cues.push_back({QStringLiteral("remind"), beeps, m_clock.nowMs(), at});
    }

    void expectCue(double dueMs) override { expected.push_back({m_clock.nowMs(), dueMs}); }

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
    };

    std::vector<Cue> cues;
    std::vector<Expected> expected;
    int ensureCalls = 0;

private:
    const Clock &m_clock;
};

} // namespace quelvaro::test
