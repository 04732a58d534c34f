#include "Countdown.h"

#include "Clock.h"
#include "CuePlayer.h"
#include "Preferences.h"
#include "TimeText.h"
#include "WarningColor.h"

#include <algorithm>
#include <cmath>

namespace quelvaro {

Countdown::Countdown(Preferences &prefs, Clock &clock, CuePlayer &cues, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_clock(clock), m_cues(cues),
      m_remaining(double(prefs.totalSec()))
{
    // The warning threshold and base colour in use are always the current ones.
    connect(&m_prefs, &Preferences::warnPercentChanged, this, &Countdown::render);
    connect(&m_prefs, &Preferences::colorModeChanged, this, &Countdown::render);
    // Overtime switched back on in overtime takes up the current mark, as the
    // reminder switch does: a mark passed while it was off must not sound at
    // once, between two multiples of the interval.
    connect(&m_prefs, &Preferences::overtimeChanged, this, [this] {
        if (m_prefs.overtime())
            reseedOtMark();
    });
}

Countdown::~Countdown() = default;

double Countdown::readRemaining() const
{
    return (m_endTime - m_clock.nowMs()) / 1000.0;
}

void Countdown::start()
{
    if (m_running)
        return;
    // With overtime off, a start at or below zero begins again from the full duration.
    if (m_remaining <= 0.0 && !m_prefs.overtime())
        m_remaining = double(m_prefs.totalSec());
    // A run resumed at or below zero never sounds the alarm again.
    m_alarmFired = m_remaining <= 0.0;
    // The second now shown must not tick at once, nor a reminder sound.
    m_lastTickSec = roundSeconds(m_remaining);
    m_lastOtMark = 0.0;
    reseedOtMark();
    stopBlink();
    m_cues.ensureAudio();
    m_endTime = m_clock.nowMs() + m_remaining * 1000.0;
    m_running = true;
    m_ticker = m_clock.startRepeating(TickIntervalMs, [this] { tick(); });
    render();
}

void Countdown::pause()
{
    if (!m_running)
        return;
    m_running = false;
    m_ticker.reset();
    m_remaining = readRemaining();
    // A pause that lands after the end instant but before the tick that would
    // notice it still ends the run: the alarm sounds and, with overtime off,
    // the clock stops at zero instead of showing "+00:00" with no alarm.
    applyZeroRule();
    render();
}

void Countdown::reset()
{
    m_running = false;
    m_ticker.reset();
    stopBlink();
    m_alarmFired = false;
    m_lastOtMark = 0.0;
    m_remaining = double(m_prefs.totalSec());
    render();
}

void Countdown::toggle()
{
    if (m_running)
        pause();
    else
        start();
}

void Countdown::commitDuration(qint64 seconds)
{
    m_prefs.setTotalSec(std::clamp<qint64>(seconds, 1, MaxDuration));
    if (!m_running)
        m_remaining = double(m_prefs.totalSec());
    render();
}

void Countdown::resetRemainingToTotal()
{
    m_remaining = double(m_prefs.totalSec());
}

void Countdown::reseedOtMark()
{
    const int every = m_prefs.otRemindEvery();
    if (m_remaining < 0.0 && every > 0)
        m_lastOtMark = std::floor(-m_remaining / every);
}

void Countdown::tick()
{
    if (!m_running)
        return;
    m_remaining = readRemaining();
    tickBeepRule();
    applyZeroRule();
    otRemindRule();
    render();
}

void Countdown::tickBeepRule()
{
    const int beepLast = m_prefs.beepLast();
    if (beepLast <= 0 || m_remaining <= 0.0)
        return;
    const double sec = roundSeconds(m_remaining);
    if (sec == m_lastTickSec)
        return;
    if (sec >= 1.0 && sec <= beepLast)
        m_cues.tickBeep(int(sec));
    m_lastTickSec = sec;
}

void Countdown::applyZeroRule()
{
    if (m_remaining > 0.0 || m_alarmFired)
        return;
    m_alarmFired = true;
    m_cues.playAlarm();
    if (!m_prefs.overtime()) {
        m_remaining = 0.0;
        m_running = false;
        m_ticker.reset();
        startBlink();
    }
}

void Countdown::otRemindRule()
{
    const int every = m_prefs.otRemindEvery();
    if (!m_prefs.otRemind() || !m_prefs.overtime() || m_remaining >= 0.0 || every <= 0)
        return;
    const double mark = std::floor(-m_remaining / every);
    if (mark >= 1.0 && mark != m_lastOtMark) {
        m_lastOtMark = mark;
        m_cues.playOtRemind(m_prefs.otRemindBeeps());
    }
}

void Countdown::startBlink()
{
    m_blinkCount = 0;
    m_blinkTimer.reset();
    m_blinkTimer = m_clock.startRepeating(BlinkIntervalMs, [this] { blinkStep(); });
}

void Countdown::blinkStep()
{
    setBlink(!m_blink);
    if (++m_blinkCount >= BlinkFirings)
        stopBlink();
}

void Countdown::stopBlink()
{
    m_blinkTimer.reset();
    setBlink(false);
}

void Countdown::setBlink(bool on)
{
    if (m_blink == on)
        return;
    m_blink = on;
    emit blinkChanged();
}

void Countdown::render()
{
    updateText();

    Flags flags;
    flags.over = m_remaining <= 0.0;
    flags.overtime = m_remaining < 0.0;
    flags.paused = !m_running && m_remaining > 0.0 && m_remaining < double(m_prefs.totalSec());
    flags.idle = !m_running && !flags.paused;
    if (!(flags == m_flags)) {
        m_flags = flags;
        emit flagsChanged();
    }
    if (m_running != m_shownRunning) {
        m_shownRunning = m_running;
        emit runningChanged();
    }

    updateColor();
    emit rendered();
}

void Countdown::updateText()
{
    const bool negative = m_remaining < 0.0;
    const double second = std::max(0.0, roundSeconds(std::fabs(m_remaining)));
    if (second == m_shownSecond && negative == m_shownNegative)
        return;
    m_shownSecond = second;
    m_shownNegative = negative;

    QString preview = quelvaro::previewText(m_remaining);
    QString face = quelvaro::faceText(m_remaining);
    if (face != m_timeText) {
        m_timeText = std::move(face);
        emit timeTextChanged();
    }
    if (preview != m_previewText) {
        m_previewText = std::move(preview);
        emit previewTextChanged();
    }
}

void Countdown::updateColor()
{
    const auto override =
        warningColor(m_remaining, m_prefs.totalSec(), m_prefs.warnPercent(), m_prefs.colorMode());
    const Rgb rgb = override.value_or(modeDigitColor(m_prefs.colorMode()));
    const QColor color(rgb.r, rgb.g, rgb.b);
    if (color == m_digitColor && override.has_value() == m_hasOverride)
        return;
    m_digitColor = color;
    m_hasOverride = override.has_value();
    emit digitColorChanged();
}

} // namespace quelvaro
