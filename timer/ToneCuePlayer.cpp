/*
 * Plays the timer's cues as tones on an AudioOutput opened lazily through the factory. Each cue
 * builds its tones as offsets from zero and hands them to play. play goes through ready to open,
 * reopen or resume the output, then shifts every offset by one reading of the output clock before
 * scheduling.
 */
#include "ToneCuePlayer.h"

#include <QDebug>

#include <algorithm>
#include <array>

namespace quelvaro {

ToneCuePlayer::ToneCuePlayer(AudioOutputFactory open) : m_open(std::move(open)) {}

ToneCuePlayer::~ToneCuePlayer() = default;

void ToneCuePlayer::report(const QString &why)
{
    // One line per outage, not one per cue while it lasts.
    if (m_reported)
        return;
    // Cleared only when an output opens afresh in ready, so any run of failures between two
    // successful opens logs once.
    m_reported = true;
    qWarning().noquote() << QStringLiteral("audio gagal:") << why;
}

// A failed output is dropped and reopened in the same call. A failed reopen drops this cue.
bool ToneCuePlayer::ready()
{
    if (m_output) {
        const QString failure = m_output->failure();
        if (!failure.isEmpty()) {
            report(failure);
            m_output.reset(); // open the default output afresh below
        }
    }
    if (!m_output) {
        QString error;
        m_output = m_open ? m_open(&error) : nullptr;
        if (!m_output) {
            report(error.isEmpty() ? QStringLiteral("tidak ada perangkat audio") : error);
            return false;
        }
        m_reported = false;
    }
    if (m_output->suspended())
        m_output->resume();
    return true;
}

void ToneCuePlayer::ensureAudio()
{
    ready();
}

void ToneCuePlayer::play(std::span<const ToneSpec> offsets)
{
    if (!ready())
        return;
    // All tones of a cue go out at once against one reading of the clock.
    const double now = m_output->currentTime();
    std::array<ToneSpec, 8> cue;
    // Cues are cut to eight tones, the output's cue size.
    const size_t n = std::min(offsets.size(), cue.size());
    for (size_t i = 0; i < n; ++i)
        cue[i] = {offsets[i].freq, now + offsets[i].start, offsets[i].dur};
    m_output->schedule(std::span<const ToneSpec>(cue.data(), n));
}

void ToneCuePlayer::beep(double freq, double start, double dur)
{
    const ToneSpec tone{freq, start, dur};
    play(std::span<const ToneSpec>(&tone, 1));
}

void ToneCuePlayer::tickBeep(int sec)
{
    // Seconds 3 and below tick at the higher pitch.
    beep(sec <= 3 ? TickHighHz : TickLowHz, 0, TickDur);
}

void ToneCuePlayer::playAlarm()
{
    std::array<ToneSpec, 6> tones;
    for (int i = 0; i < 3; ++i) {
        // Three pairs 0.45 s apart: highs at 0, 0.45 and 0.9, each low starting 0.22 s after its
        // high.
        tones[2 * i] = {AlarmHighHz, AlarmPairEvery * i, AlarmHighDur};
        tones[2 * i + 1] = {AlarmLowHz, AlarmPairEvery * i + AlarmHighDur, AlarmLowDur};
    }
    play(tones);
}

void ToneCuePlayer::playOtRemind(int beeps)
{
    std::array<ToneSpec, 3> tones;
    // Zero or negative still gives one beep; more than three gives three.
    const int n = std::clamp(beeps, 1, 3);
    for (int i = 0; i < n; ++i)
        tones[i] = {RemindHz, RemindEvery * i, RemindDur};
    play(std::span<const ToneSpec>(tones.data(), size_t(n)));
}

} // namespace quelvaro
