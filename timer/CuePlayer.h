#pragma once

namespace quelvaro {

// The sound cues the engine asks for. Implementations schedule on their own
// audio clock and never report back: a missing device must not stop a count.
class CuePlayer
{
public:
    virtual ~CuePlayer() = default;

    // Opens the audio output if there is none yet and resumes it if suspended.
    virtual void ensureAudio() = 0;
    // The tick for the second `sec` now shown; higher for the last three.
    virtual void tickBeep(int sec) = 0;
    // The zero alarm.
    virtual void playAlarm() = 0;
    // One overtime reminder of `beeps` beeps.
    virtual void playOtRemind(int beeps) = 0;
};

// Plays nothing: for a view without sound.
class SilentCuePlayer final : public CuePlayer
{
public:
    void ensureAudio() override {}
    void tickBeep(int) override {}
    void playAlarm() override {}
    void playOtRemind(int) override {}
};

} // namespace quelvaro
