#pragma once

#include <limits>

namespace quelvaro::timer {

// When a cue is due on the engine's clock. A cue that cannot be heard then is
// heard late, never dropped.
struct CueTime
{
    double dueMs = 0;
};

// The next cue the engine foresees: which one, and when it is due on its
// clock. Two forecasts of the same cue compare equal.
struct ForeseenCue
{
    enum class Kind
    {
        None,
        Tick,
        Alarm,
        Remind,
    };
    Kind kind = Kind::None;
    int value = 0;   // the second for a tick, the beeps for a reminder
    double mark = 0; // a reminder's interval mark
    double dueMs = std::numeric_limits<double>::infinity();
    bool operator==(const ForeseenCue &) const = default;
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
    // The next cue the engine foresees (kind None: none). A player may hand
    // it to its output at once, so that it plays on time whatever the UI
    // thread does meanwhile, and takes it back when the forecast changes;
    // the engine still asks for it when it is due.
    virtual void expectCue(const ForeseenCue &next) = 0;
};

// Plays nothing: for a view without sound.
class SilentCuePlayer final : public CuePlayer
{
public:
    void ensureAudio() override {}
    void tickBeep(int, CueTime) override {}
    void playAlarm(CueTime) override {}
    void playOtRemind(int, CueTime) override {}
    void expectCue(const ForeseenCue &) override {}
};

} // namespace quelvaro::timer
