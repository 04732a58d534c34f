/*
 * Tests the tone cue player against fake outputs: when it opens an output, how it asks a suspended
 * one to resume, how cues are timed on the output's own clock, and how missing or lost devices are
 * retried on each cue but reported once per outage. A Rig supplies the open function and keeps
 * each opened output, while a WarningCounter counts the "audio gagal:" warnings written meanwhile.
 * The last test drives a Countdown through a fake clock to show that timing goes on without any
 * device.
 */
#include "Countdown.h"
#include "FakeClock.h"
#include "Preferences.h"
#include "SoundProbe.h"
#include "ToneCuePlayer.h"

#include <QTest>

using namespace quelvaro;
using quelvaro::test::FakeClock;
using quelvaro::test::FakeOutput;

namespace {

// Counts the sound diagnostics written while it lives.
struct WarningCounter
{
    WarningCounter()
    {
        // The count is static and shared by every counter, so each new counter starts it again
        // from zero.
        lines = 0;
        // The lambda has no captures so it converts to a plain QtMessageHandler, which is why the
        // count must be a static member rather than a field.
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &msg) {
                if (type == QtWarningMsg && msg.startsWith(QStringLiteral("audio gagal:")))
                    ++lines;
            });
    }
    // Puts back the handler that was active before, so later tests log as usual.
    ~WarningCounter() { qInstallMessageHandler(previous); }
    static inline int lines = 0;
    QtMessageHandler previous;
};

// A cue player whose outputs the test controls: `available` says whether the
// next open finds a device; each opened output is kept for inspection.
struct Rig
{
    bool available = true;
    int opens = 0;
    FakeOutput *out = nullptr;
    // Every open attempt is counted, failed ones included. A failure fills the error text and
    // returns null. `out` points at the latest output, which the player owns.
    ToneCuePlayer player{[this](QString *error) -> std::unique_ptr<AudioOutput> {
        ++opens;
        if (!available) {
            *error = QStringLiteral("tidak ada perangkat audio");
            return nullptr;
        }
        auto o = std::make_unique<FakeOutput>();
        out = o.get();
        return o;
    }};
};

} // namespace

class CuePlayerTest : public QObject
{
    Q_OBJECT
private slots:
    void noOutputUntilFirstNeeded();
    void suspendedOutputIsAskedToResume();
    void cuesAreScheduledOnTheOutputClock();
    void noDeviceIsReportedOnceAndRetried();
    void lostDeviceReopensTheDefault();
    void countdownGoesOnWithoutSound();
};

void CuePlayerTest::noOutputUntilFirstNeeded()
{
    Rig rig;
    QCOMPARE(rig.opens, 0);
    rig.player.ensureAudio();
    QCOMPARE(rig.opens, 1);
    FakeOutput *first = rig.out;
    rig.player.ensureAudio();
    rig.player.tickBeep(5);
    QCOMPARE(rig.opens, 1); // kept for the life of the view
    QCOMPARE(rig.out, first);
    QCOMPARE(first->resumeRequests, 0);
}

void CuePlayerTest::suspendedOutputIsAskedToResume()
{
    Rig rig;
    rig.player.ensureAudio();
    rig.out->isSuspended = true;
    rig.player.ensureAudio();
    QCOMPARE(rig.out->resumeRequests, 1);
    // A cue asks too and is scheduled anyway: it plays once the output runs.
    rig.player.playAlarm();
    QCOMPARE(rig.out->resumeRequests, 2);
    QCOMPARE(rig.out->cues.size(), size_t(1));
}

void CuePlayerTest::cuesAreScheduledOnTheOutputClock()
{
    Rig rig;
    rig.player.ensureAudio();
    // The output clock reads 12.5 s, so every cue below is placed relative to that instant.
    rig.out->now = 12.5;
    rig.player.tickBeep(4);
    rig.player.tickBeep(3);
    rig.player.playOtRemind(3);
    rig.player.beep(440, 0.3, 1.0);
    auto &cues = rig.out->cues;
    QCOMPARE(cues.size(), size_t(4));
    QCOMPARE(cues[0].size(), size_t(1));
    QCOMPARE(cues[0][0].freq, 784.0);
    QCOMPARE(cues[0][0].start, 12.5);
    QCOMPARE(cues[0][0].dur, 0.07);
    QCOMPARE(cues[1][0].freq, 1047.0);
    QCOMPARE(cues[2].size(), size_t(3));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(cues[2][size_t(i)].freq, 620.0);
        // The three reminder tones start 0.22 s apart: 12.5, 12.72 and 12.94.
        QCOMPARE(cues[2][size_t(i)].start, 12.5 + 0.22 * i);
        QCOMPARE(cues[2][size_t(i)].dur, 0.14);
    }
    // beep's second argument is an offset from the output clock: 12.5 + 0.3 gives 12.8.
    QCOMPARE(cues[3][0].start, 12.8);
    QCOMPARE(cues[3][0].dur, 1.0);
}

void CuePlayerTest::noDeviceIsReportedOnceAndRetried()
{
    WarningCounter warnings;
    Rig rig;
    rig.available = false;
    rig.player.ensureAudio();
    rig.player.tickBeep(3);
    rig.player.playAlarm();
    // Three cue calls give three open attempts but only one warning.
    QCOMPARE(rig.opens, 3); // every cue tries again
    QCOMPARE(WarningCounter::lines, 1);
    rig.available = true; // a device is plugged in
    rig.player.playAlarm();
    QVERIFY(rig.out);
    QCOMPARE(rig.out->cues.size(), size_t(1));
    QCOMPARE(WarningCounter::lines, 1);
}

void CuePlayerTest::lostDeviceReopensTheDefault()
{
    WarningCounter warnings;
    Rig rig;
    rig.player.tickBeep(5);
    FakeOutput *headphones = rig.out;
    QCOMPARE(headphones->cues.size(), size_t(1));
    // Setting failureText makes this output report a failure, so the next cue drops it and opens a
    // new one.
    headphones->failureText = QStringLiteral("perangkat audio hilang: Headphones");
    rig.player.playAlarm(); // reaches the speakers
    QCOMPARE(rig.opens, 2);
    QCOMPARE(rig.out->cues.size(), size_t(1));
    // The alarm cue holds six tones.
    QCOMPARE(rig.out->cues[0].size(), size_t(6));
    QCOMPARE(WarningCounter::lines, 1);
    // A later outage is a new one and is reported again.
    rig.out->failureText = QStringLiteral("galat fatal perangkat audio");
    rig.available = false;
    rig.player.tickBeep(2);
    rig.player.tickBeep(1);
    // The fatal failure followed by a failed reopen is a new outage, so it is counted once more
    // across both ticks.
    QCOMPARE(WarningCounter::lines, 2);
}

void CuePlayerTest::countdownGoesOnWithoutSound()
{
    WarningCounter warnings;
    Rig rig;
    rig.available = false;
    Preferences prefs;
    prefs.setTotalSec(5);
    prefs.setOtRemindEvery(1);
    FakeClock clock;
    Countdown cd(prefs, clock, rig.player);
    cd.resetRemainingToTotal();
    cd.start();
    // Eight seconds against a five second total leaves the countdown three seconds into overtime.
    clock.advance(8000);
    QCOMPARE(cd.timeText(), QStringLiteral("+00:03"));
    QVERIFY(cd.running());
    QVERIFY(rig.opens > 5); // ticks, alarm and reminders all tried
    QCOMPARE(WarningCounter::lines, 1);
}

QTEST_GUILESS_MAIN(CuePlayerTest)
#include "tst_cueplayer.moc"
