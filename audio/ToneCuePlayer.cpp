// The cues as tones, handed to the audio output with their due times.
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
        m_handed.reset();
    }
    tellExpected();
    m_output->wake();
    return true;
}

void ToneCuePlayer::ensureAudio()
{
    ready();
}

void ToneCuePlayer::expectCue(const timer::ForeseenCue &next)
{
    m_expected = next;
    // Not a reason to open the output: the next start or cue does.
    if (m_output)
        tellExpected();
}

void ToneCuePlayer::announce(double dueMs)
{
    m_announced = dueMs;
    if (m_output)
        tellExpected();
}

namespace {

using Kind = timer::ForeseenCue::Kind;

bool sameCue(const timer::ForeseenCue &a, const timer::ForeseenCue &b)
{
    return a.kind == b.kind && a.value == b.value && a.mark == b.mark;
}

} // namespace

void ToneCuePlayer::tellExpected()
{
    // The foreseen cue goes to the output now; a forecast that changed takes
    // the one handed over back, unless the engine already asked for it.
    if (m_handed != m_expected) {
        if (m_handed && !m_handedAskedFor)
            m_output->withdraw(m_handedId);
        m_handed.reset();
        if (m_expected.kind != Kind::None) {
            std::array<ToneSpec, TimedCue::MaxTones> tones;
            TimedCue cue = timed(tonesOf(m_expected, tones), m_expected.dueMs);
            cue.id = ++m_lastId;
            m_output->schedule(cue);
            m_handed = m_expected;
            m_handedId = cue.id;
            m_handedAskedFor = false;
        }
    }
    // Told only when it changed on the engine's clock: the clocks' distance
    // moves by a hair at every reading.
    const double next = std::min(m_expected.dueMs, m_announced);
    if (m_told == next)
        return;
    m_told = next;
    m_output->expectCue(std::isfinite(next) ? next + m_output->nowMs() - m_clock.nowMs() : next);
}

TimedCue ToneCuePlayer::timed(std::span<const ToneSpec> offsets, double dueMs) const
{
    // From the engine's clock to the output's: both are steady, so only the
    // distance from now matters.
    TimedCue cue;
    cue.dueMs = dueMs + m_output->nowMs() - m_clock.nowMs();
    cue.count = std::min(offsets.size(), cue.tones.size());
    std::copy_n(offsets.begin(), cue.count, cue.tones.begin());
    return cue;
}

void ToneCuePlayer::play(const timer::ForeseenCue &which, timer::CueTime at)
{
    if (!ready())
        return;
    // Handed over ahead: the output has it on its time already.
    if (m_handed && sameCue(*m_handed, which)) {
        m_handedAskedFor = true;
        return;
    }
    std::array<ToneSpec, TimedCue::MaxTones> tones;
    m_output->schedule(timed(tonesOf(which, tones), at.dueMs));
}

void ToneCuePlayer::beep(double freq, double start, double dur, timer::CueTime at)
{
    if (!ready())
        return;
    const ToneSpec tone{freq, start, dur};
    m_output->schedule(timed(std::span<const ToneSpec>(&tone, 1), at.dueMs));
}

void ToneCuePlayer::tickBeep(int sec, timer::CueTime at)
{
    play({Kind::Tick, sec}, at);
}

void ToneCuePlayer::playAlarm(timer::CueTime at)
{
    play({Kind::Alarm}, at);
}

void ToneCuePlayer::playOtRemind(int beeps, timer::CueTime at)
{
    // A reminder asked for now is the one foreseen when the beeps match.
    play({Kind::Remind, beeps, m_handed ? m_handed->mark : 0}, at);
}

std::span<const ToneSpec> ToneCuePlayer::tonesOf(const timer::ForeseenCue &cue,
                                                 std::array<ToneSpec, TimedCue::MaxTones> &tones)
{
    switch (cue.kind) {
    case Kind::Tick:
        tones[0] = {cue.value <= 3 ? TickHighHz : TickLowHz, 0, TickDur};
        return {tones.data(), 1};
    case Kind::Alarm:
        for (size_t i = 0; i < 3; ++i) {
            tones[2 * i] = {AlarmHighHz, AlarmPairEvery * double(i), AlarmHighDur};
            tones[2 * i + 1] = {AlarmLowHz, AlarmPairEvery * double(i) + AlarmHighDur, AlarmLowDur};
        }
        return {tones.data(), 6};
    case Kind::Remind: {
        const int n = std::clamp(cue.value, 1, 3);
        for (int i = 0; i < n; ++i)
            tones[size_t(i)] = {RemindHz, RemindEvery * i, RemindDur};
        return {tones.data(), size_t(n)};
    }
    case Kind::None:
        break;
    }
    return {};
}

} // namespace quelvaro::audio
