#include "audio/ToneCuePlayer.h"

#include "audio/Logging.h"
#include "timer/Clock.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <cmath>

namespace quelvaro::audio {

ToneCuePlayer::ToneCuePlayer(const timer::Clock &clock, AudioOutputFactory open)
    : m_clock(clock), m_open(std::move(open))
{
}

ToneCuePlayer::~ToneCuePlayer() = default;

bool ToneCuePlayer::ready()
{
    if (!m_output) {
        QString error;
        m_output = m_open ? m_open(&error) : nullptr;
        if (!m_output) {
            // Said once; every later cue tries again quietly.
            if (!m_reported)
                qCWarning(audio::lcAudio).noquote()
                    << QStringLiteral("audio gagal:")
                    << (error.isEmpty() ? QStringLiteral("tidak ada perangkat audio") : error);
            m_reported = true;
            return false;
        }
        m_reported = false;
        m_told.reset();
    }
    tellExpected();
    m_output->wake();
    return true;
}

void ToneCuePlayer::ensureAudio()
{
    ready();
}

void ToneCuePlayer::expectCue(double dueMs)
{
    m_expected = dueMs;
    // Not a reason to open the output: the next start or cue does.
    if (m_output)
        tellExpected();
}

void ToneCuePlayer::tellExpected()
{
    // Told only when it changed on the engine's clock: the clocks' distance
    // moves by a hair at every reading.
    if (m_told == m_expected)
        return;
    m_told = m_expected;
    m_output->expectCue(std::isfinite(m_expected) ? m_expected + m_output->nowMs() - m_clock.nowMs()
                                                  : m_expected);
}

void ToneCuePlayer::play(std::span<const ToneSpec> offsets, timer::CueTime at)
{
    if (!ready())
        return;
    // From the engine's clock to the output's: both are steady, so only the
    // distance from now matters.
    const double shift = m_output->nowMs() - m_clock.nowMs();
    TimedCue cue;
    cue.dueMs = at.dueMs + shift;
    cue.count = std::min(offsets.size(), cue.tones.size());
    std::copy_n(offsets.begin(), cue.count, cue.tones.begin());
    m_output->schedule(cue);
}

void ToneCuePlayer::beep(double freq, double start, double dur, timer::CueTime at)
{
    const ToneSpec tone{freq, start, dur};
    play(std::span<const ToneSpec>(&tone, 1), at);
}

void ToneCuePlayer::tickBeep(int sec, timer::CueTime at)
{
    beep(sec <= 3 ? TickHighHz : TickLowHz, 0, TickDur, at);
}

void ToneCuePlayer::playAlarm(timer::CueTime at)
{
    std::array<ToneSpec, 6> tones;
    for (size_t i = 0; i < 3; ++i) {
        tones[2 * i] = {AlarmHighHz, AlarmPairEvery * double(i), AlarmHighDur};
        tones[2 * i + 1] = {AlarmLowHz, AlarmPairEvery * double(i) + AlarmHighDur, AlarmLowDur};
    }
    play(tones, at);
}

void ToneCuePlayer::playOtRemind(int beeps, timer::CueTime at)
{
    std::array<ToneSpec, 3> tones;
    const int n = std::clamp(beeps, 1, 3);
    for (int i = 0; i < n; ++i)
        tones[i] = {RemindHz, RemindEvery * i, RemindDur};
    play(std::span<const ToneSpec>(tones.data(), size_t(n)), at);
}

} // namespace quelvaro::audio
