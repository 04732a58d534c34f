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
    };

    explicit RecordingCues(const Clock &clock) : m_clock(clock) {}

    void ensureAudio() override { ++ensureCalls; }
    void tickBeep(int sec) override
    {
        cues.push_back({QStringLiteral("tick"), sec, m_clock.nowMs()});
    }
    void playAlarm() override { cues.push_back({QStringLiteral("alarm"), 0, m_clock.nowMs()}); }
    void playOtRemind(int beeps) override
    {
        cues.push_back({QStringLiteral("remind"), beeps, m_clock.nowMs()});
    }

    int count(const QString &kind) const
    {
        int n = 0;
        for (const auto &c : cues)
            n += c.kind == kind;
        return n;
    }

    std::vector<Cue> cues;
    int ensureCalls = 0;

private:
    const Clock &m_clock;
};

} // namespace quelvaro::test
