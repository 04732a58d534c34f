#pragma once

#include <QObject>
#include <QString>

#include "timer/CuePlayer.h"
#include "timer/WarningColor.h"

#include <memory>

namespace quelvaro::prefs {
class Preferences;
} // namespace quelvaro::prefs

namespace quelvaro::timer {

class Clock;
class RepeatingTimer;

// The countdown engine: state, start/pause/reset, the 200 ms ticker and the
// zero rule, and `render`, the one writer of what the face shows.
class Countdown : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Countdown)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timeTextChanged FINAL)
    Q_PROPERTY(QString previewText READ previewText NOTIFY previewTextChanged FINAL)
    Q_PROPERTY(double remaining READ remaining NOTIFY rendered FINAL)
    Q_PROPERTY(bool over READ over NOTIFY flagsChanged FINAL)
    Q_PROPERTY(bool overtime READ overtime NOTIFY flagsChanged FINAL)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged FINAL)
    Q_PROPERTY(bool paused READ paused NOTIFY flagsChanged FINAL)
    Q_PROPERTY(bool idle READ idle NOTIFY flagsChanged FINAL)
    Q_PROPERTY(bool blink READ blink NOTIFY blinkChanged FINAL)
    Q_PROPERTY(bool hasDigitOverride READ hasDigitOverride NOTIFY digitColorChanged FINAL)

public:
    static constexpr int TickIntervalMs = 200;
    static constexpr int BlinkIntervalMs = 400;
    static constexpr int BlinkFirings = 21;
    static constexpr qint64 MaxDuration = 59999;

    Countdown(prefs::Preferences &prefs, Clock &clock, CuePlayer &cues, QObject *parent = nullptr);
    ~Countdown() override;

    Q_INVOKABLE void start();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void reset();
    // Start when stopped, pause when running: the start button and Space.
    Q_INVOKABLE void toggle();
    // The settings sheet's new duration; leaves a running count alone.
    Q_INVOKABLE void commitDuration(qint64 seconds);

    // Sets `remaining` to the full duration; the start-up sequence's step.
    void resetRemainingToTotal();
    // The current overtime-reminder mark, so that nothing sounds at once.
    void reseedOtMark();

    void render();
    void tick();

    QString timeText() const { return m_timeText; }
    QString previewText() const { return m_previewText; }
    double remaining() const { return m_remaining; }
    bool running() const { return m_running; }
    bool over() const { return m_flags.over; }
    bool overtime() const { return m_flags.overtime; }
    bool paused() const { return m_flags.paused; }
    bool idle() const { return m_flags.idle; }
    bool blink() const { return m_blink; }
    bool hasDigitOverride() const { return m_hasOverride; }
    // The digits' colour, the warning blend included; the view makes it a colour.
    Rgb digitColor() const { return m_digitColor; }

    // When the next cue now foreseen is due on the clock: the next tick, the
    // alarm or the next reminder, at the firing that will sound it; infinity
    // when none will come without the user (stopped, paused, all off).
    double nextCueDue() const { return nextCue().dueMs; }
    // That cue, with what it is.
    ForeseenCue nextCue() const;

    // For tests and diagnostics.
    bool hasTicker() const { return m_ticker != nullptr; }
    bool hasBlinkTimer() const { return m_blinkTimer != nullptr; }
    bool alarmFired() const { return m_alarmFired; }
    double endTime() const { return m_endTime; }

signals:
    void timeTextChanged();
    void previewTextChanged();
    void flagsChanged();
    void runningChanged();
    void blinkChanged();
    void digitColorChanged();
    // End of every render.
    void rendered();

private:
    struct Flags
    {
        bool over = false;
        bool overtime = false;
        bool paused = false;
        bool idle = true;
        bool operator==(const Flags &) const = default;
    };

    double readRemaining() const;
    // Cues are due at the instant of the firing that shows them had the
    // ticker been punctual, so its jitter never reaches their rhythm: the
    // ticker's schedule, the firing that shows what happens on the count at
    // `eventMs`, and the first firing still to come at or after `ms`.
    void followTicker(double now);
    CueTime cueTime(double eventMs) const;
    double firingAtOrAfter(double ms) const;
    // Tells the cue player what nextCueDue() now says.
    void forecast();
    void tickBeepRule();
    void applyZeroRule();
    void otRemindRule();
    void startBlink();
    void blinkStep();
    void stopBlink();
    void setBlink(bool on);
    void updateText();
    void updateColor();

    prefs::Preferences &m_prefs;
    Clock &m_clock;
    CuePlayer &m_cues;

    double m_remaining = 0.0;
    double m_endTime = 0.0;
    bool m_running = false;
    bool m_alarmFired = false;
    double m_lastTickSec = 0.0;
    double m_lastOtMark = 0.0;
    std::unique_ptr<RepeatingTimer> m_ticker;
    double m_nextFiring = 0.0;
    double m_firing = 0.0;
    bool m_inTick = false;
    std::unique_ptr<RepeatingTimer> m_blinkTimer;
    int m_blinkCount = 0;
    bool m_blink = false;

    // What the face shows. The text is rebuilt only when the shown second or
    // sign changes, so a steady tick allocates nothing.
    QString m_timeText = QStringLiteral("10:00");
    QString m_previewText = QStringLiteral("10:00");
    double m_shownSecond = -1.0;
    bool m_shownNegative = false;
    Flags m_flags;
    bool m_shownRunning = false;
    bool m_hasOverride = false;
    Rgb m_digitColor = WHITE_DIGITS;
};

} // namespace quelvaro::timer
