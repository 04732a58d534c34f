#pragma once

#include <limits>

namespace quelvaro::timer {

// When a cue is due on the engine's clock. A cue that cannot be heard then is
// heard late, never dropped.
struct CueTime
{
    double dueMs = 0;
};

// The sound cues the engine asks for. Implementations play them on their own
// audio clock and never report back: a missing device must not stop a count.
class CuePlayer
{
public:
    virtual ~CuePlayer() = default;

    // Opens the audio output if there is none yet and wakes it.
    virtual void ensureAudio() = 0;
    // The tick for the second `sec` now shown; higher for the last three.
    virtual void tickBeep(int sec, CueTime at) = 0;
    // The zero alarm.
    virtual void playAlarm(CueTime at) = 0;
    // One overtime reminder of `beeps` beeps.
    virtual void playOtRemind(int beeps, CueTime at) = 0;
    // The next cue the engine knows of is due at `dueMs` on its clock
    // (infinity: none), so the output can rest until shortly before.
    virtual void expectCue(double dueMs) = 0;
};

// Plays nothing: for a view without sound.
class SilentCuePlayer final : public CuePlayer
{
public:
    void ensureAudio() override {}
    void tickBeep(int, CueTime) override {}
    void playAlarm(CueTime) override {}
    void playOtRemind(int, CueTime) override {}
    void expectCue(double) override {}
};

} // namespace quelvaro::timer
