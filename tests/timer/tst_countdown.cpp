#include "prefs/Preferences.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingCues.h"
#include "timer/Countdown.h"

#include <QSignalSpy>
#include <QTest>

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;
using quelvaro::test::FakeClock;
using quelvaro::test::RecordingCues;

namespace {

// The engine as the view holds it, on a fake clock, after the start-up render.
struct Rig
{
    explicit Rig(qint64 totalSec = 600, bool overtime = true)
    {
        prefs.setTotalSec(totalSec);
        prefs.setOvertime(overtime);
        cd.resetRemainingToTotal();
        cd.render();
    }
    Preferences prefs;
    FakeClock clock;
    RecordingCues cues{clock};
    Countdown cd{prefs, clock, cues};
};

enum Flag
{
    Over = 1,
    Overtime = 2,
    Running = 4,
    Paused = 8,
    Idle = 16
};

int flagsOf(const Countdown &cd)
{
    return (cd.over() ? Over : 0) | (cd.overtime() ? Overtime : 0) | (cd.running() ? Running : 0) |
           (cd.paused() ? Paused : 0) | (cd.idle() ? Idle : 0);
}

enum class Situation
{
    FullDuration,
    CountingDown,
    CountingInOvertime,
    PausedBeforeZero,
    PausedInOvertime,
    StoppedAtZero,
    PausedWithLessThanHalfASecond,
};

// Drives a 5 s countdown into the named situation.
void enter(Rig &rig, Situation s)
{
    switch (s) {
    case Situation::FullDuration:
        break;
    case Situation::CountingDown:
        rig.cd.start();
        rig.clock.advance(1000);
        break;
    case Situation::CountingInOvertime:
        rig.cd.start();
        rig.clock.advance(7000);
        break;
    case Situation::PausedBeforeZero:
        rig.cd.start();
        rig.clock.advance(2000);
        rig.cd.pause();
        break;
    case Situation::PausedInOvertime:
        rig.cd.start();
        rig.clock.advance(7000);
        rig.cd.pause();
        break;
    case Situation::StoppedAtZero:
        rig.prefs.setOvertime(false);
        rig.cd.start();
        rig.clock.advance(5200);
        break;
    case Situation::PausedWithLessThanHalfASecond:
        rig.cd.start();
        rig.clock.advance(4600);
        rig.cd.pause();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Situation)

class CountdownTest : public QObject
{
    Q_OBJECT
private slots:
    void situations_data();
    void situations();
    void startRendersAtOnceAndTicksEvery200ms();
    void timeAcrossPauses();
    void runShorterThanATickStillCounts();
    void classicStop();
    void startAfterClassicStop_data();
    void startAfterClassicStop();
    void overtimeCountsUpAndAlarmsOnce();
    void resumeInOvertimeHasNoSecondAlarm();
    void overtimeSwitchedOffWhileCountingUp();
    void resetDuringBlink();
    void startDuringBlink();
    void pauseAfterEndBeforeTick_data();
    void pauseAfterEndBeforeTick();
    void durationChangeWhileRunning();
    void warningZoneChangeShowsAtOnce();
    void durationChangeWhilePaused();
    void durationChangeDuringBlink();
    void durationIsClamped();
    void lateTicksKeepTime();
    void steadyTicksAnnounceOnlyChanges();
    void tickBeeps_data();
    void tickBeeps();
    void cuesAreDueWhenTheFaceShowsThem();
    void ticksSoundWhenTheSecondIsFirstShown();
    void pauseNeverSoundsASecondTwice_data();
    void pauseNeverSoundsASecondTwice();
    void raisingBeepLastTicksTheSecondShown();
    void stallSkipsSecondsAndStartsOneOfEach();
    void alarmOncePerRun();
    void remindersEveryInterval_data();
    void remindersEveryInterval();
    void remindersNeedOvertimeAndTheSwitch_data();
    void remindersNeedOvertimeAndTheSwitch();
    void resumeInOvertimeWaitsForTheNextMultiple();
    void overtimeSwitchedOffAndOnAgain_data();
    void overtimeSwitchedOffAndOnAgain();
    void everyCueIsForeseen_data();
    void everyCueIsForeseen();
    void forecastFollowsTheUser();
};

void CountdownTest::situations_data()
{
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<int>("flags");
    QTest::newRow("stopped at the full duration") << Situation::FullDuration << int(Idle);
    QTest::newRow("counting down") << Situation::CountingDown << int(Running);
    QTest::newRow("counting in overtime")
        << Situation::CountingInOvertime << int(Running | Over | Overtime);
    QTest::newRow("paused before zero") << Situation::PausedBeforeZero << int(Paused);
    QTest::newRow("paused in overtime")
        << Situation::PausedInOvertime << int(Idle | Over | Overtime);
    QTest::newRow("stopped at zero") << Situation::StoppedAtZero << int(Idle | Over);
    QTest::newRow("paused with 0.4 s left")
        << Situation::PausedWithLessThanHalfASecond << int(Paused);
}

void CountdownTest::situations()
{
    QFETCH(Situation, situation);
    QFETCH(int, flags);
    Rig rig(5);
    enter(rig, situation);
    QCOMPARE(flagsOf(rig.cd), flags);
    // The ticker exists exactly while running.
    QCOMPARE(rig.cd.hasTicker(), rig.cd.running());
}

void CountdownTest::startRendersAtOnceAndTicksEvery200ms()
{
    Rig rig;
    QSignalSpy rendered(&rig.cd, &Countdown::rendered);
    rig.cd.start();
    QCOMPARE(rendered.count(), 1);
    QVERIFY(rig.cd.running());
    rig.clock.advance(199);
    QCOMPARE(rendered.count(), 1);
    rig.clock.advance(1);
    QCOMPARE(rendered.count(), 2);
    QCOMPARE(rig.cd.timeText(), QStringLiteral("10:00"));
    rig.clock.advance(200); // 0.4 s gone: still 10:00
    QCOMPARE(rig.cd.timeText(), QStringLiteral("10:00"));
    rig.clock.advance(200); // third tick, 0.6 s gone
    QCOMPARE(rig.cd.timeText(), QStringLiteral("09:59"));
}

void CountdownTest::timeAcrossPauses()
{
    Rig rig(600);
    rig.cd.start();
    rig.clock.advance(3000);
    rig.cd.pause();
    rig.clock.advance(60000);
    QCOMPARE(rig.cd.remaining(), 597.0);
    rig.cd.start();
    rig.clock.jump(2000); // however late the ticks ran
    rig.cd.pause();
    QVERIFY(qAbs(rig.cd.remaining() - 595.0) < 0.005);
    QCOMPARE(rig.cd.timeText(), QStringLiteral("09:55"));
}

void CountdownTest::runShorterThanATickStillCounts()
{
    Rig rig(600);
    for (int i = 0; i < 10; ++i) {
        rig.cd.toggle();
        QVERIFY(rig.cd.running());
        rig.clock.advance(150);
        rig.cd.toggle();
        QVERIFY(!rig.cd.running());
    }
    QCOMPARE(rig.cd.remaining(), 598.5);
    QVERIFY(rig.cues.cues.empty());
}

void CountdownTest::classicStop()
{
    Rig rig(2, false);
    rig.cd.start();
    rig.clock.advance(1900); // ticks up to 1.8 s
    QVERIFY(rig.cd.running());
    rig.clock.jump(250);               // the next tick comes at 2.15 s, 0.15 s past the end...
    QCOMPARE(rig.cd.remaining(), 0.0); // ...yet the stop is at exactly zero
    QCOMPARE(rig.cd.timeText(), QStringLiteral("00:00"));
    QCOMPARE(flagsOf(rig.cd), int(Idle | Over));
    QVERIFY(!rig.cd.hasTicker());
    QCOMPARE(rig.cues.count("alarm"), 1);
    QCOMPARE(rig.cd.digitColor(), (Rgb{255, 79, 79}));

    // Blink: on from 0.4 to 0.8 s after the stop, ..., 7.6 to 8.0 s; gone after 8.4 s.
    QVERIFY(rig.cd.hasBlinkTimer());
    QVERIFY(!rig.cd.blink());
    for (int phase = 0; phase < 20; ++phase) {
        rig.clock.advance(phase == 0 ? 600 : 400); // the middle of each 400 ms phase
        QCOMPARE(rig.cd.blink(), phase % 2 == 0);
    }
    // At 8.2 s: off, timer still there for the 21st firing.
    QVERIFY(rig.cd.hasBlinkTimer());
    rig.clock.advance(400); // 8.6 s
    QVERIFY(!rig.cd.blink());
    QVERIFY(!rig.cd.hasBlinkTimer());
    QCOMPARE(rig.clock.liveTimers(), 0);
    QCOMPARE(rig.cues.count("alarm"), 1);
    QCOMPARE(flagsOf(rig.cd), int(Idle | Over));
}

void CountdownTest::startAfterClassicStop_data()
{
    QTest::addColumn<bool>("overtimeOnAtStart");
    QTest::newRow("overtime still off") << false;
    QTest::newRow("overtime switched on") << true;
}

void CountdownTest::startAfterClassicStop()
{
    QFETCH(bool, overtimeOnAtStart);
    Rig rig(5, false);
    rig.cd.start();
    rig.clock.advance(5000);
    QCOMPARE(rig.cd.remaining(), 0.0);
    QCOMPARE(rig.cues.count("alarm"), 1);

    rig.prefs.setOvertime(overtimeOnAtStart);
    rig.cd.start();
    QVERIFY(!rig.cd.hasBlinkTimer());
    QVERIFY(!rig.cd.blink());
    if (overtimeOnAtStart) {
        // Counts up from +00:00 as overtime, with no alarm.
        QCOMPARE(rig.cd.remaining(), 0.0);
        rig.clock.advance(1000);
        QCOMPARE(rig.cd.timeText(), QStringLiteral("+00:01"));
        QCOMPARE(flagsOf(rig.cd), int(Running | Over | Overtime));
        QCOMPARE(rig.cues.count("alarm"), 1);
    } else {
        // From the full duration, with the alarm armed again.
        QCOMPARE(rig.cd.remaining(), 5.0);
        QCOMPARE(rig.cd.timeText(), QStringLiteral("00:05"));
        rig.clock.advance(5000);
        QCOMPARE(rig.cues.count("alarm"), 2);
        QCOMPARE(rig.cd.remaining(), 0.0);
    }
}

void CountdownTest::overtimeCountsUpAndAlarmsOnce()
{
    Rig rig(2, true);
    rig.cd.start();
    rig.clock.advance(2000); // the tick at the end instant
    QCOMPARE(rig.cues.count("alarm"), 1);
    QCOMPARE(rig.cd.timeText(), QStringLiteral("00:00")); // exactly zero: no "+"
    QCOMPARE(flagsOf(rig.cd), int(Running | Over));
    rig.clock.advance(200);
    QCOMPARE(rig.cd.timeText(), QStringLiteral("+00:00"));
    QCOMPARE(flagsOf(rig.cd), int(Running | Over | Overtime));
    rig.clock.advance(200); // -0.4 s
    QCOMPARE(rig.cd.timeText(), QStringLiteral("+00:00"));
    rig.clock.advance(200); // -0.6 s
    QCOMPARE(rig.cd.timeText(), QStringLiteral("+00:01"));
    rig.clock.advance(60000);
    QCOMPARE(rig.cd.timeText(), QStringLiteral("+01:01"));
    QCOMPARE(rig.cues.count("alarm"), 1);
    QCOMPARE(rig.cd.digitColor(), (Rgb{255, 79, 79}));
}

void CountdownTest::resumeInOvertimeHasNoSecondAlarm()
{
    Rig rig(2, true);
    rig.cd.start();
    rig.clock.advance(5000);
    rig.cd.pause();
    QCOMPARE(rig.cd.remaining(), -3.0);
    rig.clock.advance(10000);
    rig.cd.start();
    rig.clock.advance(2000);
    QCOMPARE(rig.cd.remaining(), -5.0);
    QCOMPARE(rig.cues.count("alarm"), 1);
}

void CountdownTest::overtimeSwitchedOffWhileCountingUp()
{
    Rig rig(2, true);
    rig.cd.start();
    rig.clock.advance(4000);
    rig.prefs.setOvertime(false);
    rig.clock.advance(1000);
    QVERIFY(rig.cd.running());
    QCOMPARE(rig.cd.timeText(), QStringLiteral("+00:03"));
    rig.cd.pause();
    rig.cd.start(); // with overtime off a start below zero begins again
    QCOMPARE(rig.cd.remaining(), 2.0);
}

void CountdownTest::resetDuringBlink()
{
    Rig rig(1, false);
    rig.cd.start();
    rig.clock.advance(1000 + 600); // stop, then the first dim phase
    QVERIFY(rig.cd.blink());
    rig.cd.reset();
    QVERIFY(!rig.cd.blink());
    QVERIFY(!rig.cd.hasBlinkTimer());
    QCOMPARE(rig.cd.timeText(), QStringLiteral("00:01"));
    QCOMPARE(flagsOf(rig.cd), int(Idle));
    QVERIFY(!rig.cd.alarmFired());
    QCOMPARE(rig.clock.liveTimers(), 0);
}

void CountdownTest::startDuringBlink()
{
    Rig rig(1, false);
    rig.cd.start();
    rig.clock.advance(1000 + 600);
    QVERIFY(rig.cd.blink());
    rig.cd.start();
    QVERIFY(!rig.cd.blink());
    QVERIFY(!rig.cd.hasBlinkTimer());
    QCOMPARE(rig.cd.remaining(), 1.0);
    QVERIFY(rig.cd.running());
}

void CountdownTest::pauseAfterEndBeforeTick_data()
{
    QTest::addColumn<bool>("overtime");
    QTest::newRow("overtime on") << true;
    QTest::newRow("overtime off") << false;
}

// A pause between the end instant and the tick that would notice it ends the
// run as that tick would have: the alarm sounds, and with overtime off the
// clock stops at zero rather than showing "+00:00" without an alarm.
void CountdownTest::pauseAfterEndBeforeTick()
{
    QFETCH(bool, overtime);
    Rig rig(2, overtime);
    rig.cd.start();
    rig.clock.advance(1900);
    rig.cd.pause(); // an ordinary pause, 0.1 s before the end
    QCOMPARE(rig.cues.count("alarm"), 0);
    QCOMPARE(flagsOf(rig.cd), int(Paused));
    // Start-and-pause pairs shorter than one tick: the second crosses the end.
    rig.cd.start();
    rig.clock.advance(50);
    rig.cd.pause();
    QCOMPARE(rig.cues.count("alarm"), 0);
    rig.cd.start();
    rig.clock.advance(60);
    rig.cd.pause(); // 0.05 - 0.06 = -0.01 s
    QCOMPARE(rig.cues.count("alarm"), 1);
    QVERIFY(rig.cd.alarmFired());
    if (overtime) {
        QVERIFY(rig.cd.remaining() < 0.0);
        QCOMPARE(rig.cd.timeText(), QStringLiteral("+00:00"));
        QCOMPARE(flagsOf(rig.cd), int(Idle | Over | Overtime));
        rig.cd.start(); // resumes in overtime without a second alarm
        rig.clock.advance(1000);
        QCOMPARE(rig.cues.count("alarm"), 1);
        QCOMPARE(rig.cd.timeText(), QStringLiteral("+00:01"));
    } else {
        QCOMPARE(rig.cd.remaining(), 0.0);
        QCOMPARE(rig.cd.timeText(), QStringLiteral("00:00"));
        QCOMPARE(flagsOf(rig.cd), int(Idle | Over));
        QVERIFY(rig.cd.hasBlinkTimer());
    }
}

void CountdownTest::durationChangeWhileRunning()
{
    Rig rig(600);
    rig.cd.start();
    rig.clock.advance(500000); // 100 s left
    QCOMPARE(rig.cd.digitColor(), (Rgb{255, 196, 196}));
    rig.cd.commitDuration(1200); // the zone widens at once, the count runs on
    QCOMPARE(rig.cd.digitColor(), (Rgb{255, 138, 138}));
    QCOMPARE(rig.cd.remaining(), 100.0);
    QVERIFY(rig.cd.running());
    QVERIFY(rig.cd.hasTicker());

    rig.cd.commitDuration(50); // below what is left: a pause then shows idle
    rig.clock.advance(1000);
    rig.cd.pause();
    QCOMPARE(rig.cd.remaining(), 99.0);
    QCOMPARE(flagsOf(rig.cd), int(Idle));
}

void CountdownTest::warningZoneChangeShowsAtOnce()
{
    // The warning slider moves while the count stands still: the digits
    // follow without waiting for a tick (there is none while paused).
    Rig rig(600);
    rig.cd.start();
    rig.clock.advance(500000); // 100 s left, inside the 25 % zone
    rig.cd.pause();
    QCOMPARE(rig.cd.digitColor(), (Rgb{255, 196, 196}));
    QSignalSpy rendered(&rig.cd, &Countdown::rendered);
    rig.prefs.setWarnPercent(10); // 60 s: out of the zone
    QCOMPARE(rendered.count(), 1);
    QVERIFY(!rig.cd.hasDigitOverride());
    rig.prefs.setWarnPercent(50);
    QCOMPARE(rig.cd.digitColor(), (Rgb{255, 138, 138}));
}

void CountdownTest::durationChangeWhilePaused()
{
    Rig rig(600);
    rig.cd.start();
    rig.clock.advance(10000);
    rig.cd.pause();
    QCOMPARE(flagsOf(rig.cd), int(Paused));
    rig.cd.commitDuration(90);
    QCOMPARE(rig.cd.remaining(), 90.0);
    QCOMPARE(rig.cd.timeText(), QStringLiteral("01:30"));
    QCOMPARE(flagsOf(rig.cd), int(Idle));
    QCOMPARE(rig.prefs.totalSec(), qint64(90));
}

void CountdownTest::durationChangeDuringBlink()
{
    Rig rig(1, false);
    rig.cd.start();
    rig.clock.advance(1000 + 600);
    QVERIFY(rig.cd.over());
    rig.cd.commitDuration(300);
    QCOMPARE(rig.cd.timeText(), QStringLiteral("05:00"));
    QVERIFY(!rig.cd.over());
    QVERIFY(rig.cd.hasBlinkTimer()); // runs on to its end, showing nothing without `over`
    rig.clock.advance(8000);
    QVERIFY(!rig.cd.hasBlinkTimer());
}

void CountdownTest::durationIsClamped()
{
    Rig rig;
    rig.cd.commitDuration(0);
    QCOMPARE(rig.prefs.totalSec(), qint64(1));
    rig.cd.commitDuration(100000);
    QCOMPARE(rig.prefs.totalSec(), qint64(59999));
    QCOMPARE(rig.cd.timeText(), QStringLiteral("16:39:59"));
}

void CountdownTest::lateTicksKeepTime()
{
    Rig rig(600);
    rig.cd.start();
    rig.clock.jump(4321); // the thread stalled for over four seconds
    QCOMPARE(rig.cd.remaining(), 600 - 4.321);
    rig.clock.advance(679); // then punctual again: ticks at 4.521, 4.721 and 4.921 s
    QCOMPARE(rig.cd.remaining(), 600 - 4.921);
}

void CountdownTest::steadyTicksAnnounceOnlyChanges()
{
    Rig rig(600);
    rig.cd.start();
    QSignalSpy text(&rig.cd, &Countdown::timeTextChanged);
    QSignalSpy flags(&rig.cd, &Countdown::flagsChanged);
    QSignalSpy color(&rig.cd, &Countdown::digitColorChanged);
    QSignalSpy running(&rig.cd, &Countdown::runningChanged);
    rig.clock.advance(10000); // 50 ticks, ten new seconds
    QCOMPARE(text.count(), 10);
    QCOMPARE(flags.count(), 0);
    QCOMPARE(color.count(), 0);
    QCOMPARE(running.count(), 0);
}

namespace {

QStringList heard(const RecordingCues &cues)
{
    QStringList out;
    for (const auto &c : cues.cues)
        out << QStringLiteral("%1:%2").arg(c.kind).arg(c.value);
    return out;
}

QStringList ticks(std::initializer_list<int> secs)
{
    QStringList out;
    for (int s : secs)
        out << QStringLiteral("tick:%1").arg(s);
    return out;
}

QStringList countdownTicks(int from)
{
    QStringList out;
    for (int s = from; s >= 1; --s)
        out << QStringLiteral("tick:%1").arg(s);
    return out;
}

} // namespace

void CountdownTest::tickBeeps_data()
{
    QTest::addColumn<int>("totalSec");
    QTest::addColumn<int>("beepLast");
    QTest::addColumn<QStringList>("expected");
    const QStringList after = {"alarm:0", "remind:2", "remind:2"}; // 25 s past zero
    // 00:10 is marked done by start, 00:00 is silent.
    QTest::newRow("10 s, last 10") << 10 << 10 << countdownTicks(9) + after;
    QTest::newRow("600 s, last 20") << 600 << 20 << countdownTicks(20) + after;
    QTest::newRow("10 s, last 2") << 10 << 2 << ticks({2, 1}) + after;
    QTest::newRow("10 s, ticks off") << 10 << 0 << after;
    QTest::newRow("3 s, last 20") << 3 << 20 << ticks({2, 1}) + after;
}

void CountdownTest::tickBeeps()
{
    QFETCH(int, totalSec);
    QFETCH(int, beepLast);
    QFETCH(QStringList, expected);
    Rig rig(totalSec);
    rig.prefs.setBeepLast(beepLast);
    rig.cd.start();
    rig.clock.advance(totalSec * 1000.0 + 25000);
    QCOMPARE(heard(rig.cues), expected);
    QCOMPARE(rig.cues.ensureCalls, 1);
}

void CountdownTest::ticksSoundWhenTheSecondIsFirstShown()
{
    Rig rig(10);
    const double t0 = rig.clock.nowMs();
    rig.cd.start();
    rig.clock.advance(10000);
    // Ticks every 200 ms; second n shows from n + 0.5 s left, first seen 0.1 s later.
    QCOMPARE(rig.cues.cues.size(), size_t(10));
    for (int i = 0; i < 9; ++i)
        QCOMPARE(rig.cues.cues[size_t(i)].atMs - t0, 600.0 + 1000.0 * i);
    QCOMPARE(rig.cues.cues[9].atMs - t0, 10000.0); // the alarm, at the end instant
}

// Cues are due at the instant the face shows them on a punctual ticker; a
// tick lapses when its second leaves the face. A stalled UI thread makes the
// next firing late: its cues keep the instant they were due, so the output
// can tell how late they are.
void CountdownTest::cuesAreDueWhenTheFaceShowsThem()
{
    Rig rig(10);
    rig.prefs.setOtRemindEvery(2);
    const double t0 = rig.clock.nowMs();
    rig.cd.start();
    rig.clock.advance(2000);
    rig.clock.jump(750); // the firing due at 2.2 s comes at 2.75 s
    rig.clock.advance(12200 - 2750);
    const auto &c = rig.cues.cues;
    const QStringList expected = countdownTicks(9) + QStringList{"alarm:0", "remind:2"};
    QCOMPARE(heard(rig.cues), expected);
    QCOMPARE(c[2].atMs - t0, 2750.0);
    // 00:07 first showed at 2.6 s on the ticker's schedule.
    for (size_t i = 0; i < 3; ++i)
        QCOMPARE(c[i].due.dueMs - t0, 600.0 + 1000.0 * double(i));
    for (size_t i = 0; i < c.size(); ++i)
        if (i != 2)
            QCOMPARE(c[i].due.dueMs, c[i].atMs);
    // After the stall the ticker runs from 2.75 s, so 00:06 shows at 3.55 s.
    QCOMPARE(c[3].due.dueMs - t0, 3550.0);
    QCOMPARE(c[9].due.dueMs - t0, 10150.0); // the firing at or after the end instant
    QCOMPARE(c[10].due.dueMs - t0, 12150.0);
}

void CountdownTest::pauseNeverSoundsASecondTwice_data()
{
    QTest::addColumn<int>("pauseAtMs");
    QTest::addColumn<QStringList>("expected");
    // 10 s: 00:08 sounds at 1.6 s; 00:07 shows from 2.5 s and would sound at 2.6 s.
    QTest::newRow("after the second's tick") << 2300 << countdownTicks(9) + QStringList{"alarm:0"};
    QTest::newRow("before the second's tick")
        << 2550 << ticks({9, 8, 6, 5, 4, 3, 2, 1}) + QStringList{"alarm:0"};
    QTest::newRow("right at a new second") << 2600 << countdownTicks(9) + QStringList{"alarm:0"};
}

void CountdownTest::pauseNeverSoundsASecondTwice()
{
    QFETCH(int, pauseAtMs);
    QFETCH(QStringList, expected);
    Rig rig(10);
    rig.cd.start();
    rig.clock.advance(pauseAtMs);
    rig.cd.pause();
    rig.clock.advance(5000);
    rig.cd.start();
    rig.cd.pause(); // Space pressed twice quickly
    rig.cd.start();
    rig.clock.advance(12000);
    QCOMPARE(heard(rig.cues), expected);
}

void CountdownTest::raisingBeepLastTicksTheSecondShown()
{
    Rig rig(10);
    rig.prefs.setBeepLast(0);
    rig.cd.start();
    rig.clock.advance(3300); // 00:07 on the face, nothing heard
    QVERIFY(rig.cues.cues.empty());
    rig.prefs.setBeepLast(10);
    rig.clock.advance(100);
    QCOMPARE(heard(rig.cues), ticks({7}));
    rig.prefs.setBeepLast(20); // raising it again re-sounds nothing
    rig.clock.advance(100);    // 6.5 s left: still 00:07
    QCOMPARE(heard(rig.cues), ticks({7}));
    rig.clock.advance(100);
    QCOMPARE(heard(rig.cues), ticks({7, 6}));
}

void CountdownTest::stallSkipsSecondsAndStartsOneOfEach()
{
    Rig rig(10);
    rig.prefs.setOtRemindEvery(10);
    rig.cd.start();
    rig.clock.advance(3000); // 9, 8, 7
    rig.clock.jump(2500);    // 4.5 s left on the late tick: shows 00:05; 00:06 skipped
    rig.clock.advance(2000);
    QCOMPARE(heard(rig.cues), ticks({9, 8, 7, 5, 4, 3}));

    // A stall across zero and past two reminder marks: one alarm, one reminder.
    rig.cues.cues.clear();
    rig.clock.jump(26000);
    QCOMPARE(heard(rig.cues), QStringList({"alarm:0", "remind:2"}));
    QCOMPARE(rig.cues.cues[0].atMs, rig.cues.cues[1].atMs);
    rig.clock.advance(5000); // 26.5 s past zero: mark 2 already dealt with
    QCOMPARE(rig.cues.count("remind"), 1);
    rig.clock.advance(4000);
    QCOMPARE(rig.cues.count("remind"), 2);
}

void CountdownTest::alarmOncePerRun()
{
    Rig rig(2);
    rig.cd.start();
    rig.clock.advance(4000);
    rig.cd.pause();
    rig.cd.start(); // resumed in overtime: no second alarm
    rig.clock.advance(4000);
    QCOMPARE(rig.cues.count("alarm"), 1);
    rig.cd.reset();
    rig.cd.start();
    rig.clock.advance(2000);
    QCOMPARE(rig.cues.count("alarm"), 2);
    // With overtime off a start below zero is a start from the full duration.
    rig.cd.pause();
    rig.prefs.setOvertime(false);
    rig.cd.start();
    rig.clock.advance(2000);
    QCOMPARE(rig.cues.count("alarm"), 3);
}

void CountdownTest::remindersEveryInterval_data()
{
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("beeps");
    QTest::newRow("defaults: two beeps every 10 s") << 10 << 2;
    QTest::newRow("one beep every 7 s") << 7 << 1;
    QTest::newRow("three beeps every second") << 1 << 3;
}

void CountdownTest::remindersEveryInterval()
{
    QFETCH(int, every);
    QFETCH(int, beeps);
    Rig rig(2);
    rig.prefs.setOtRemindEvery(every);
    rig.prefs.setOtRemindBeeps(beeps);
    rig.cd.start();
    const double zero = rig.cd.endTime();
    rig.clock.advance(2000 + 45000);
    std::vector<double> at;
    for (const auto &c : rig.cues.cues) {
        if (c.kind == QLatin1String("remind")) {
            QCOMPARE(c.value, beeps);
            at.push_back(c.atMs - zero);
        }
    }
    QCOMPARE(at.size(), size_t(45 / every));
    for (size_t i = 0; i < at.size(); ++i)
        QCOMPARE(at[i], 1000.0 * every * double(i + 1)); // never at zero itself
}

void CountdownTest::remindersNeedOvertimeAndTheSwitch_data()
{
    QTest::addColumn<bool>("overtime");
    QTest::addColumn<bool>("otRemind");
    QTest::newRow("reminders off") << true << false;
    QTest::newRow("overtime off") << false << true;
}

void CountdownTest::remindersNeedOvertimeAndTheSwitch()
{
    QFETCH(bool, overtime);
    QFETCH(bool, otRemind);
    Rig rig(2);
    rig.prefs.setOtRemind(otRemind);
    rig.cd.start();
    rig.clock.advance(2000 + 100);
    rig.prefs.setOvertime(overtime); // off after zero: the count goes on
    rig.clock.advance(30000);
    QVERIFY(rig.cd.running());
    QCOMPARE(rig.cues.count("remind"), 0);
}

void CountdownTest::resumeInOvertimeWaitsForTheNextMultiple()
{
    Rig rig(2);
    rig.cd.start();
    rig.clock.advance(2000 + 25000);
    rig.cd.pause();
    QCOMPARE(rig.cues.count("remind"), 2);
    rig.clock.advance(60000);
    const double resumed = rig.clock.nowMs();
    rig.cd.start();
    rig.clock.advance(4800);
    QCOMPARE(rig.cues.count("remind"), 2);
    rig.clock.advance(200);
    QCOMPARE(rig.cues.count("remind"), 3);
    QCOMPARE(rig.cues.cues.back().atMs - resumed, 5000.0); // 30 s past zero
}

void CountdownTest::overtimeSwitchedOffAndOnAgain_data()
{
    QTest::addColumn<int>("offAt");
    QTest::addColumn<int>("onAt");
    QTest::addColumn<int>("nextAt");
    // Seconds past zero. A mark passed while off is taken up, not sounded.
    QTest::newRow("mark passed while off") << 15 << 25 << 30;
    QTest::newRow("same mark") << 12 << 14 << 20;
    QTest::newRow("two marks passed") << 11 << 33 << 40;
}

void CountdownTest::overtimeSwitchedOffAndOnAgain()
{
    QFETCH(int, offAt);
    QFETCH(int, onAt);
    QFETCH(int, nextAt);
    Rig rig(2);
    rig.cd.start();
    const double zero = rig.cd.endTime();
    rig.clock.advance(2000 + offAt * 1000.0 + 100);
    rig.prefs.setOvertime(false);
    rig.clock.advance((onAt - offAt) * 1000.0);
    rig.prefs.setOvertime(true);
    const int before = rig.cues.count("remind");
    rig.clock.advance((nextAt - onAt) * 1000.0 - 300);
    QCOMPARE(rig.cues.count("remind"), before);
    rig.clock.advance(300);
    QCOMPARE(rig.cues.count("remind"), before + 1);
    QCOMPARE(rig.cues.cues.back().atMs - zero, nextAt * 1000.0);
}

// The output rests while no cue is near and wakes ahead of the one the
// engine foresees: every cue a run sounds must have been foreseen, at its
// exact due time, before it was asked for; and once nothing more will sound
// without the user, nothing is foreseen.
void CountdownTest::everyCueIsForeseen_data()
{
    QTest::addColumn<int>("totalSec");
    QTest::addColumn<int>("beepLast");
    QTest::addColumn<bool>("overtime");
    QTest::addColumn<bool>("remind");
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("cues");
    QTest::newRow("defaults: ticks, alarm, reminders") << 10 << 10 << true << true << 10 << 12;
    QTest::newRow("long count, twenty ticks") << 600 << 20 << true << true << 10 << 23;
    QTest::newRow("ticks off, a reminder every second") << 3 << 0 << true << true << 1 << 26;
    QTest::newRow("zone longer than the count") << 3 << 20 << true << false << 10 << 3;
    QTest::newRow("classic stop") << 5 << 3 << false << true << 10 << 4;
}

void CountdownTest::everyCueIsForeseen()
{
    QFETCH(int, totalSec);
    QFETCH(int, beepLast);
    QFETCH(bool, overtime);
    QFETCH(bool, remind);
    QFETCH(int, every);
    QFETCH(int, cues);
    Rig rig(totalSec, overtime);
    rig.prefs.setBeepLast(beepLast);
    rig.prefs.setOtRemind(remind);
    rig.prefs.setOtRemindEvery(every);
    rig.cd.start();
    rig.clock.advance(totalSec * 1000.0 + 25500);
    QCOMPARE(int(rig.cues.cues.size()), cues);
    for (const auto &cue : rig.cues.cues)
        QVERIFY2(
            rig.cues.foreseenBefore(cue) == cue.due.dueMs,
            qPrintable(QStringLiteral("%1:%2 due at %3 ms, foreseen at %4 ms")
                           .arg(cue.kind)
                           .arg(cue.value)
                           .arg(cue.due.dueMs - rig.cues.expected.front().atMs)
                           .arg(rig.cues.foreseenBefore(cue) - rig.cues.expected.front().atMs)));
    const double last = rig.cues.expected.back().dueMs;
    const double zero = rig.cd.endTime();
    if (overtime && remind)
        QCOMPARE(last, zero + 1000.0 * every * (std::floor(25.5 / every) + 1));
    else
        QVERIFY(std::isinf(last));
}

// What is foreseen follows what the user does at once: nothing while paused
// or reset, the second on the face when ticks are switched on inside their
// zone, the next multiple when the interval changes in overtime.
void CountdownTest::forecastFollowsTheUser()
{
    Rig rig(30);
    rig.prefs.setBeepLast(0);
    const double t0 = rig.clock.nowMs();
    auto foreseen = [&rig, t0] { return rig.cues.expected.back().dueMs - t0; };
    rig.cd.start();
    QCOMPARE(foreseen(), 30000.0); // the alarm
    rig.clock.advance(22000);
    rig.prefs.setBeepLast(10); // 00:08 on the face: it ticks at the next firing
    QCOMPARE(foreseen(), 22200.0);
    rig.clock.advance(200);
    QCOMPARE(foreseen(), 22600.0); // 00:07 from 7.5 s left
    rig.cd.pause();
    QVERIFY(std::isinf(rig.cues.expected.back().dueMs));
    rig.cd.start();
    QCOMPARE(foreseen(), 22600.0);
    rig.cd.reset();
    QVERIFY(std::isinf(rig.cues.expected.back().dueMs));
    rig.cd.start();
    rig.clock.advance(30000 + 25000);
    const double zero = rig.cd.endTime() - t0;
    QCOMPARE(foreseen(), zero + 30000.0);
    rig.prefs.setOtRemindEvery(7); // mark 3 passed: the next at 28 s
    QCOMPARE(foreseen(), zero + 28000.0);
    rig.prefs.setOtRemind(false);
    QVERIFY(std::isinf(rig.cues.expected.back().dueMs));
}

QTEST_GUILESS_MAIN(CountdownTest)
#include "tst_countdown.moc"
