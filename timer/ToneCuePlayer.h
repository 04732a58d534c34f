#pragma once

#include "AudioOutput.h"
#include "CuePlayer.h"

#include <vector>

namespace quelvaro {

// The cues as tones on an audio output. The output is opened on first need and
// kept; when it cannot be opened or fails later, the cue is dropped, one line
// goes to the diagnostic output, and the next cue opens the default output
// afresh (a presenter who unplugs headphones still hears the alarm).
class ToneCuePlayer final : public CuePlayer
{
public:
    static constexpr double TickLowHz = 784;
    static constexpr double TickHighHz = 1047;
    static constexpr double TickDur = 0.07;
    static constexpr double AlarmHighHz = 880;
    static constexpr double AlarmHighDur = 0.22;
    static constexpr double AlarmLowHz = 660;
    static constexpr double AlarmLowDur = 0.2;
    static constexpr double AlarmPairEvery = 0.45;
    static constexpr double RemindHz = 620;
    static constexpr double RemindDur = 0.14;
    static constexpr double RemindEvery = 0.22;

    explicit ToneCuePlayer(AudioOutputFactory open);
    ~ToneCuePlayer() override;

    void ensureAudio() override;
    void tickBeep(int sec) override;
    void playAlarm() override;
    void playOtRemind(int beeps) override;

    // One tone `start` seconds from the output clock's now, lasting `dur`.
    void beep(double freq, double start, double dur);

private:
    // Opens or resumes the output; false when there is none to play on.
    bool ready();
    void play(std::span<const ToneSpec> offsets);
    void report(const QString &why);

    AudioOutputFactory m_open;
    std::unique_ptr<AudioOutput> m_output;
    bool m_reported = false;
};

} // namespace quelvaro
