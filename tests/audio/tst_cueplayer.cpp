#include "audio/ToneCuePlayer.h"
#include "prefs/Preferences.h"
#include "tests/audio/SoundProbe.h"
#include "tests/support/FakeClock.h"
#include "timer/Countdown.h"

#include <QTest>

#include <functional>

using namespace quelvaro;
using namespace quelvaro::audio;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;
using quelvaro::test::FakeClock;
using quelvaro::test::FakeOutput;

namespace {

// Counts the sound diagnostics written while it lives.
struct WarningCounter
{
    WarningCounter()
    {
        lines = 0;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &msg) {
                if (type == QtWarningMsg && msg.startsWith(QStringLiteral("audio gagal:")))
                    ++lines;
            });
    }
    ~WarningCounter() { qInstallMessageHandler(previous); }
    static inline int lines = 0;
    QtMessageHandler previous;
};

// A cue player whose outputs the test controls: `available` says whether the
// platform has an audio layer at all; each opened output is kept.
struct Rig
{
    bool available = true;
    int opens = 0;
    FakeClock clock;
    FakeOutput *out = nullptr;
    ToneCuePlayer player{clock, [this](QString *error) -> std::unique_ptr<AudioOutput> {
                             ++opens;
                             if (!available) {
                                 *error = QStringLiteral("tidak ada lapisan audio");
                                 return nullptr;
                             }
                             auto o = std::make_unique<FakeOutput>();
                             out = o.get();
                             return o;
                         }};
    CueTime now() const { return CueTime{clock.nowMs()}; }
};

} // namespace

class CuePlayerTest : public QObject
{
    Q_OBJECT
private slots:
    void noOutputUntilFirstNeeded();
    void everyCueWakesTheOutput();
    void cuesAreDueOnTheOutputClock();
    void foreseenCuesReachTheOutputOnItsClock();
    void foreseenCuesAreHandedOverAndTakenBack_data();
    void foreseenCuesAreHandedOverAndTakenBack();
    void aBlockedUiThreadDoesNotMoveADueCue();
    void noAudioLayerIsReportedOnceAndRetried();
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
    rig.player.tickBeep(5, rig.now());
    QCOMPARE(rig.opens, 1); // kept for the life of the view
    QCOMPARE(rig.out, first);
}

void CuePlayerTest::everyCueWakesTheOutput()
{
    Rig rig;
    rig.player.ensureAudio();
    QCOMPARE(rig.out->wakes, 1);
    rig.player.playAlarm(rig.now());
    QCOMPARE(rig.out->wakes, 2);
    QCOMPARE(rig.out->cues.size(), size_t(1));
}

// Due times travel from the engine's clock to the output's by their distance
// from now; the tones keep their offsets within the cue.
void CuePlayerTest::cuesAreDueOnTheOutputClock()
{
    Rig rig;
    rig.player.ensureAudio();
    rig.out->now = 12'500;
    const double engineNow = rig.clock.nowMs();
    rig.player.tickBeep(4, CueTime{engineNow - 30});
    rig.player.tickBeep(3, CueTime{engineNow});
    rig.player.playOtRemind(3, CueTime{engineNow + 200});
    rig.player.beep(440, 0.3, 1.0, CueTime{engineNow});
    rig.player.playAlarm(CueTime{engineNow});
    const auto &cues = rig.out->cues;
    QCOMPARE(cues.size(), size_t(5));
    QCOMPARE(cues[0].count, size_t(1));
    QCOMPARE(cues[0].tones[0].freq, 784.0);
    QCOMPARE(cues[0].tones[0].start, 0.0);
    QCOMPARE(cues[0].tones[0].dur, 0.07);
    QCOMPARE(cues[0].dueMs, 12'470.0);
    QCOMPARE(cues[1].tones[0].freq, 1047.0);
    QCOMPARE(cues[1].dueMs, 12'500.0);
    QCOMPARE(cues[2].count, size_t(3));
    QCOMPARE(cues[2].dueMs, 12'700.0);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(cues[2].tones[size_t(i)].freq, 620.0);
        QCOMPARE(cues[2].tones[size_t(i)].start, 0.22 * i);
        QCOMPARE(cues[2].tones[size_t(i)].dur, 0.14);
    }
    QCOMPARE(cues[3].tones[0].start, 0.3);
    QCOMPARE(cues[3].tones[0].dur, 1.0);
    QCOMPARE(cues[4].count, size_t(6));
    const double alarmAt[] = {0, 0.22, 0.45, 0.67, 0.9, 1.12};
    for (size_t i = 0; i < 6; ++i)
        QCOMPARE(cues[4].tones[i].start, alarmAt[i]);
}

// What the engine foresees reaches the output on its own clock, once per
// change; it opens no output by itself, and a new output hears it at once.
void CuePlayerTest::foreseenCuesReachTheOutputOnItsClock()
{
    Rig rig;
    const double engineNow = rig.clock.nowMs();
    rig.player.announce(engineNow + 4000);
    QCOMPARE(rig.opens, 0);
    rig.player.ensureAudio();
    QCOMPARE(rig.out->expected, std::vector<double>{4000.0 + rig.out->now});
    rig.out->now = 12'500;
    rig.player.announce(engineNow + 4000);
    rig.player.ensureAudio();
    QCOMPARE(rig.out->expected.size(), size_t(1)); // unchanged: not told again
    rig.player.announce(engineNow + 600);
    rig.player.announce(std::numeric_limits<double>::infinity());
    QCOMPARE(rig.out->expected.size(), size_t(3));
    QCOMPARE(rig.out->expected[1], 13'100.0);
    QVERIFY(std::isinf(rig.out->expected[2]) && rig.out->expected[2] > 0);
}

namespace {

// A real engine over the player, on the fake clock: a 5 s count whose first
// tick (00:04) is foreseen at the start, due 0.6 s later.
struct CountRig : Rig
{
    CountRig()
    {
        prefs.setTotalSec(5);
        prefs.setOtRemindEvery(2);
        count.resetRemainingToTotal();
        player.ensureAudio();
        out->follow = &clock;
    }
    Preferences prefs;
    Countdown count{prefs, clock, player};
    double t0 = clock.nowMs();
    // The cues handed over, due relative to the start.
    std::vector<double> dues() const
    {
        std::vector<double> out;
        for (const auto &cue : this->out->cues)
            out.push_back(cue.dueMs - t0);
        return out;
    }
};

} // namespace

// The cue the engine foresees is with the output from the moment it is
// foreseen, and taken back whenever the count changes so that it will not
// come (or not then); the engine asking for it when due adds nothing.
void CuePlayerTest::foreseenCuesAreHandedOverAndTakenBack_data()
{
    QTest::addColumn<std::function<void(CountRig &)>>("change");
    QTest::addColumn<bool>("takenBack");
    QTest::newRow("nothing") << std::function<void(CountRig &)>([](CountRig &) {}) << false;
    QTest::newRow("pause") << std::function<void(CountRig &)>([](CountRig &r) { r.count.pause(); })
                           << true;
    QTest::newRow("reset") << std::function<void(CountRig &)>([](CountRig &r) { r.count.reset(); })
                           << true;
    QTest::newRow("ticks off") << std::function<void(CountRig &)>([](CountRig &r) {
        r.prefs.setBeepLast(0);
    }) << true;
    QTest::newRow("ticks from 3 s")
        << std::function<void(CountRig &)>([](CountRig &r) { r.prefs.setBeepLast(3); }) << true;
    QTest::newRow("a new duration while counting")
        << std::function<void(CountRig &)>([](CountRig &r) { r.count.commitDuration(60); })
        << false;
}

void CuePlayerTest::foreseenCuesAreHandedOverAndTakenBack()
{
    QFETCH(std::function<void(CountRig &)>, change);
    QFETCH(bool, takenBack);
    CountRig rig;
    rig.count.start();
    QCOMPARE(rig.dues(), std::vector<double>{600.0});
    QCOMPARE(rig.out->cues[0].tones[0].freq, ToneCuePlayer::TickLowHz);
    const auto id = rig.out->cues[0].id;
    QVERIFY(id != 0);
    rig.clock.advance(300);
    change(rig);
    QCOMPARE(rig.out->withdrawn,
             takenBack ? std::vector<std::uint64_t>{id} : std::vector<std::uint64_t>{});
    if (takenBack)
        return;
    // Asked for at 0.6 s: already there. The next tick is handed over then.
    rig.clock.advance(300);
    QCOMPARE(rig.dues(), (std::vector<double>{600.0, 1600.0}));
    QVERIFY(rig.out->withdrawn.empty());
}

// The UI thread blocked for 500 ms across the first tick's time: the output
// has had that tick, at its time, since the start; the late firing that
// then asks for it adds nothing and moves nothing. Into overtime the alarm
// and the reminders are handed over the same way, and leaving overtime takes
// the next reminder back.
void CuePlayerTest::aBlockedUiThreadDoesNotMoveADueCue()
{
    CountRig rig;
    rig.count.start();
    rig.clock.advance(400);
    rig.clock.jump(500); // the firings at 0.6, 0.8 s come once, at 0.9 s
    QCOMPARE(rig.count.timeText(), QStringLiteral("00:04"));
    // 00:03 is foreseen on the ticker's new schedule (0.9 s + 200 ms steps):
    // not at 1.5 s, where 3.5 s left still shows 00:04, but at 1.7 s.
    QCOMPARE(rig.dues(), (std::vector<double>{600, 1700}));
    rig.clock.advance(5200 - 900);
    // 00:03, 00:02, 00:01, the alarm and the first reminder, each handed over
    // one cue ahead.
    QCOMPARE(rig.dues(), (std::vector<double>{600, 1700, 2700, 3700, 5100, 7100}));
    QCOMPARE(rig.out->cues[4].count, size_t(6));
    QCOMPARE(rig.out->cues[5].tones[0].freq, ToneCuePlayer::RemindHz);
    rig.clock.jump(2500); // blocked over the reminder
    QCOMPARE(rig.dues(), (std::vector<double>{600, 1700, 2700, 3700, 5100, 7100, 9100}));
    QVERIFY(rig.out->withdrawn.empty());
    rig.prefs.setOvertime(false);
    QCOMPARE(rig.out->withdrawn, std::vector<std::uint64_t>{rig.out->cues.back().id});
}

void CuePlayerTest::noAudioLayerIsReportedOnceAndRetried()
{
    WarningCounter warnings;
    Rig rig;
    rig.available = false;
    rig.player.ensureAudio();
    rig.player.tickBeep(3, rig.now());
    rig.player.playAlarm(rig.now());
    QCOMPARE(rig.opens, 3); // every cue tries again
    QCOMPARE(WarningCounter::lines, 1);
    rig.available = true;
    rig.player.playAlarm(rig.now());
    QVERIFY(rig.out);
    QCOMPARE(rig.out->cues.size(), size_t(1));
    QCOMPARE(WarningCounter::lines, 1);
}

void CuePlayerTest::countdownGoesOnWithoutSound()
{
    WarningCounter warnings;
    Rig rig;
    rig.available = false;
    Preferences prefs;
    prefs.setTotalSec(5);
    prefs.setOtRemindEvery(1);
    Countdown cd(prefs, rig.clock, rig.player);
    cd.resetRemainingToTotal();
    cd.start();
    rig.clock.advance(8000);
    QCOMPARE(cd.timeText(), QStringLiteral("+00:03"));
    QVERIFY(cd.running());
    QVERIFY(rig.opens > 5); // ticks, alarm and reminders all tried
    QCOMPARE(WarningCounter::lines, 1);
}

QTEST_GUILESS_MAIN(CuePlayerTest)
#include "tst_cueplayer.moc"
