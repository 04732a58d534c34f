#pragma once

#include "audio/AudioOutput.h"
#include "timer/CuePlayer.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace quelvaro::timer {
class Clock;
} // namespace quelvaro::timer

namespace quelvaro::audio {

// The cues as tones on an audio output. The output is created on first need
// and kept: it deals with lost devices and servers itself. Due times come on
// the engine's clock and are handed to the output on its own. The cue the
// engine foresees is handed over at once and taken back when the forecast
// changes; when the engine then asks for it, it is already there.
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
    void expectCue(const timer::ForeseenCue &next) override;
    // Only says when the next cue will come, handing nothing over.
    void announce(double dueMs);

    // One tone `start` seconds after `at`, lasting `dur`.
    void beep(double freq, double start, double dur, timer::CueTime at);

private:
    // Creates the output if needed; false when there is none to play on.
    bool ready();
    // The cue the engine asks for now; nothing when it was handed over ahead.
    void play(const timer::ForeseenCue &which, timer::CueTime at);
    static std::span<const ToneSpec> tonesOf(const timer::ForeseenCue &cue,
                                             std::array<ToneSpec, TimedCue::MaxTones> &tones);
    TimedCue timed(std::span<const ToneSpec> offsets, double dueMs) const;
    // Passes the expected cue on to the output when it changed.
    void tellExpected();

    const timer::Clock &m_clock;
    AudioOutputFactory m_open;
    std::unique_ptr<AudioOutput> m_output;
    bool m_reported = false;
    timer::ForeseenCue m_expected;
    double m_announced = std::numeric_limits<double>::infinity();
    std::optional<double> m_told; // what the output was last told
    // The foreseen cue the output holds, and its id there.
    std::optional<timer::ForeseenCue> m_handed;
    std::uint64_t m_handedId = 0;
    bool m_handedAskedFor = false;
    std::uint64_t m_lastId = 0;
};

} // namespace quelvaro::audio
