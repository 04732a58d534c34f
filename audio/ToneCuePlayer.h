#pragma once

#include "audio/AudioOutput.h"
#include "timer/CuePlayer.h"

#include <limits>
#include <optional>

namespace quelvaro::timer {
class Clock;
} // namespace quelvaro::timer

namespace quelvaro::audio {

// The cues as tones on an audio output. The output is created on first need
// and kept: it deals with lost devices and servers itself. Due times come on
// the engine's clock and are handed to the output on its own.
class ToneCuePlayer final : public timer::CuePlayer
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

    ToneCuePlayer(const timer::Clock &clock, AudioOutputFactory open);
    ~ToneCuePlayer() override;

    void ensureAudio() override;
    void tickBeep(int sec, timer::CueTime at) override;
    void playAlarm(timer::CueTime at) override;
    void playOtRemind(int beeps, timer::CueTime at) override;
    void expectCue(double dueMs) override;

    // One tone `start` seconds after `at`, lasting `dur`.
    void beep(double freq, double start, double dur, timer::CueTime at);

private:
    // Creates the output if needed; false when there is none to play on.
    bool ready();
    void play(std::span<const ToneSpec> offsets, timer::CueTime at);
    // Passes the expected cue on to the output when it changed.
    void tellExpected();

    const timer::Clock &m_clock;
    AudioOutputFactory m_open;
    std::unique_ptr<AudioOutput> m_output;
    bool m_reported = false;
    double m_expected = std::numeric_limits<double>::infinity();
    std::optional<double> m_told; // what the output was last told
};

} // namespace quelvaro::audio
