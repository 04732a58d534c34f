#include "timer/Countdown.h"

#include "prefs/Preferences.h"
#include "timer/Clock.h"
#include "timer/CuePlayer.h"
#include "timer/TimeText.h"
#include "timer/WarningColor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelvaro::timer {

Countdown::Countdown(prefs::Preferences &prefs, Clock &clock, CuePlayer &cues, QObject *parent)
    : QObject(parent), m_prefs(prefs), m_clock(clock), m_cues(cues),
      m_remaining(double(prefs.totalSec()))
{
    // The warning threshold and base colour in use are always the current ones.
    connect(&m_prefs, &prefs::Preferences::warnPercentChanged, this, &Countdown::render);
    connect(&m_prefs, &prefs::Preferences::colorModeChanged, this, &Countdown::render);
    // Overtime switched back on in overtime takes up the current mark, as the
    // reminder switch does: a mark passed while it was off must not sound at
    // once, between two multiples of the interval.
    connect(&m_prefs, &prefs::Preferences::overtimeChanged, this, [this] {
        if (m_prefs.overtime())
            reseedOtMark();
        forecast();
    });
    for (auto changed :
         {&prefs::Preferences::beepLastChanged, &prefs::Preferences::otRemindChanged,
          &prefs::Preferences::otRemindBeepsChanged, &prefs::Preferences::otRemindEveryChanged})
        connect(&m_prefs, changed, this, &Countdown::forecast);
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
    const double now = m_clock.nowMs();
    m_endTime = now + m_remaining * 1000.0;
    m_running = true;
    m_ticker = m_clock.startRepeating(TickIntervalMs, [this] { tick(); });
    m_nextFiring = now + TickIntervalMs;
    forecast();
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
    forecast();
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
    forecast();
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

void Countdown::followTicker(double now)
{
    // A repeating timer keeps its period; one that fell a whole period behind
    // starts its period afresh from the late firing.
    m_firing = m_nextFiring;
    m_nextFiring += TickIntervalMs;
    if (m_nextFiring < now)
        m_nextFiring = now + TickIntervalMs;
}

double Countdown::firingAtOrAfter(double ms) const
{
    const double periods = std::ceil((ms - m_nextFiring) / TickIntervalMs);
    return m_nextFiring + std::max(0.0, periods) * TickIntervalMs;
}

CueTime Countdown::cueTime(double eventMs) const
{
    const double now = m_clock.nowMs();
    // Outside a firing (a pause noticing the end) the cue is due now.
    if (!m_inTick)
        return CueTime{now};
    // The firing that showed the event, had the ticker been punctual; a late
    // firing stands in for the ones it missed.
    const double periods = std::ceil((eventMs - m_firing) / TickIntervalMs);
    return CueTime{std::min(now, m_firing + std::max(0.0, periods) * TickIntervalMs)};
}

void Countdown::tick()
{
    if (!m_running)
        return;
    const double now = m_clock.nowMs();
    followTicker(now);
    m_remaining = (m_endTime - now) / 1000.0;
    m_inTick = true;
    tickBeepRule();
    applyZeroRule();
    otRemindRule();
    m_inTick = false;
    forecast();
    render();
}

ForeseenCue Countdown::nextCue() const
{
    ForeseenCue next;
    if (!m_running)
        return next;
    auto consider = [&next](ForeseenCue cue) {
        if (cue.dueMs < next.dueMs)
            next = cue;
    };
    // The next second to tick: the highest one in the zone below the one
    // dealt with. It is first shown once `remaining` falls below its half.
    const int beepLast = m_prefs.beepLast();
    if (beepLast > 0 && m_remaining > 0.0) {
        const double sec = std::min(m_lastTickSec - 1.0, double(beepLast));
        if (sec >= 1.0)
            // Strictly below: a firing at the half still shows the second above.
            consider({ForeseenCue::Kind::Tick, int(sec), 0,
                      std::nextafter(m_endTime - (sec + 0.5) * 1000.0, m_endTime)});
    }
    if (!m_alarmFired)
        consider({ForeseenCue::Kind::Alarm, 0, 0, m_endTime});
    const int every = m_prefs.otRemindEvery();
    if (m_prefs.otRemind() && m_prefs.overtime() && every > 0) {
        const double passed = m_remaining < 0.0 ? std::floor(-m_remaining / every) : 0.0;
        const double mark = std::max(m_lastOtMark, passed) + 1.0;
        consider({ForeseenCue::Kind::Remind, m_prefs.otRemindBeeps(), mark,
                  m_endTime + mark * every * 1000.0});
    }
    if (next.kind != ForeseenCue::Kind::None)
        next.dueMs = firingAtOrAfter(next.dueMs);
    return next;
}

void Countdown::forecast()
{
    m_cues.expectCue(nextCue());
}

void Countdown::tickBeepRule()
{
    const int beepLast = m_prefs.beepLast();
    if (beepLast <= 0 || m_remaining <= 0.0)
        return;
    const double sec = roundSeconds(m_remaining);
    if (sec == m_lastTickSec)
        return;
    if (sec >= 1.0 && sec <= beepLast) {
        // Shown from half a second before the whole second.
        m_cues.tickBeep(int(sec), cueTime(m_endTime - (sec + 0.5) * 1000.0));
    }
    m_lastTickSec = sec;
}

void Countdown::applyZeroRule()
{
    if (m_remaining > 0.0 || m_alarmFired)
        return;
    m_alarmFired = true;
    m_cues.playAlarm(cueTime(m_endTime));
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
        m_cues.playOtRemind(m_prefs.otRemindBeeps(), cueTime(m_endTime + mark * every * 1000.0));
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

    QString preview = quelvaro::timer::previewText(m_remaining);
    QString face = quelvaro::timer::faceText(m_remaining);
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
    if (rgb == m_digitColor && override.has_value() == m_hasOverride)
        return;
    m_digitColor = rgb;
    m_hasOverride = override.has_value();
    emit digitColorChanged();
}

} // namespace quelvaro::timer
