#include "prefs/Preferences.h"
#include "tests/support/RecordingCues.h"
#include "timer/Clock.h"
#include "timer/Countdown.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;
using quelvaro::test::RecordingCues;

namespace {

// A steady clock the test moves by hand, for the real SystemClock.
std::int64_t fakeSteadyNs = 0;
std::int64_t readFakeSteady()
{
    return fakeSteadyNs;
}

// The process's wall clock, moved through libfaketime (CTest preloads it and
// names the file it rereads on every reading).
bool setWallOffset(qint64 seconds)
{
    QFile file(QString::fromLocal8Bit(qgetenv("FAKETIME_TIMESTAMP_FILE")));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write((seconds < 0 ? "" : "+") + QByteArray::number(seconds) + "\n") > 0;
}

} // namespace

// The real clock under the count: a clock change must not move it, time
// asleep must.
class ClockTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { setWallOffset(0); }

    void wallClockJumpLeavesTheCount_data();
    void wallClockJumpLeavesTheCount();
    void steadyClockMovesTheCount_data();
    void steadyClockMovesTheCount();
};

void ClockTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("FAKETIME_TIMESTAMP_FILE"),
             "run through CTest, which preloads libfaketime (Debian package libfaketime)");
    QVERIFY(setWallOffset(0));
}

void ClockTest::wallClockJumpLeavesTheCount_data()
{
    QTest::addColumn<qint64>("jumpSec");
    QTest::newRow("set back an hour") << qint64(-3600);
    QTest::newRow("set forward an hour") << qint64(3600);
    QTest::newRow("set forward a day") << qint64(86400);
}

void ClockTest::wallClockJumpLeavesTheCount()
{
    QFETCH(qint64, jumpSec);
    Preferences prefs;
    prefs.setTotalSec(600);
    SystemClock clock;
    RecordingCues cues{clock};
    Countdown cd{prefs, clock, cues};
    cd.resetRemainingToTotal();
    cd.start();

    const qint64 wallBefore = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(setWallOffset(jumpSec));
    const qint64 wallJump = QDateTime::currentMSecsSinceEpoch() - wallBefore;
    // The fake wall clock did move (else the test proves nothing)...
    QVERIFY2(qAbs(wallJump - jumpSec * 1000) < 60'000, qPrintable(QString::number(wallJump)));

    // ...and the count did not: only the moments this test took have passed.
    cd.tick();
    QVERIFY2(cd.remaining() > 590 && cd.remaining() <= 600,
             qPrintable(QString::number(cd.remaining())));
    QVERIFY(cd.running());
    QVERIFY(!cd.over());
    QVERIFY(cues.cues.empty()); // no early alarm, no ticks
    cd.pause();
    QVERIFY2(cd.remaining() > 590 && cd.remaining() <= 600,
             qPrintable(QString::number(cd.remaining())));
}

void ClockTest::steadyClockMovesTheCount_data()
{
    // The machine sleeps with the lid closed: the wall clock here stands
    // still, the steady clock counts on, and so does the talk.
    QTest::addColumn<double>("asleepSec");
    QTest::addColumn<double>("remaining");
    QTest::newRow("two minutes") << 120.0 << 480.0;
    QTest::newRow("past the end") << 900.0 << -300.0;
}

void ClockTest::steadyClockMovesTheCount()
{
    QFETCH(double, asleepSec);
    QFETCH(double, remaining);
    fakeSteadyNs = 5'000'000'000'000; // well after boot
    Preferences prefs;
    prefs.setTotalSec(600);
    SystemClock clock(readFakeSteady);
    RecordingCues cues{clock};
    Countdown cd{prefs, clock, cues};
    cd.resetRemainingToTotal();
    cd.start();

    const qint64 wallBefore = QDateTime::currentMSecsSinceEpoch();
    fakeSteadyNs += std::int64_t(asleepSec * 1e9);
    cd.tick();
    QCOMPARE(cd.remaining(), remaining);
    QVERIFY(qAbs(QDateTime::currentMSecsSinceEpoch() - wallBefore) < 60'000);
    QCOMPARE(cd.over(), remaining <= 0);
}

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
