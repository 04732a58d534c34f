// The sound server failing under a running cue player, for real: killed,
// frozen, restarted, started late, its sink suspended or removed, while the
// output's stream plays or while it rests with no cue near (then the fault is
// found when a cue wakes it, if not before). Throughout,
// the UI thread keeps asking for cues (and once drops and makes its player
// anew), and its event loop must never stand still for 100 ms. One line says
// the sound is lost, one that it is back, and a cue played afterwards is heard.
// Needs the restartable server of scripts/with-desktop; skips without it.
#include "audio/StreamOutput.h"
#include "audio/StreamShared.h"
#include "audio/ToneCuePlayer.h"
#include "tests/audio/SoundRig.h"
#include "timer/Clock.h"

#include <QTest>

#include <functional>
#include <memory>

using namespace quelvaro;
using namespace quelvaro::audio;
using namespace quelvaro::timer;
using namespace quelvaro::test;

namespace {

constexpr qint64 UiBudgetMs = 100;
// A server that is back is used again within this.
constexpr int ComeBackMs = 6000;

QString sinkModule()
{
    for (const QString &line :
         pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
             .split('\n'))
        if (line.contains(QStringLiteral("module-null-sink")) &&
            line.contains(QStringLiteral("quelvaro_null")))
            return line.section('\t', 0, 0);
    return {};
}

// Each fault: how to break the server and how to mend it.
struct Fault
{
    std::function<void()> breakIt;
    std::function<void()> mendIt;
    bool beforeOpen = false; // broken before the player opens its output
};

Fault fault(const QString &name)
{
    if (name == QLatin1String("killed"))
        return {[] { SoundServer::kill(); }, [] { QVERIFY(SoundServer::start()); }};
    if (name == QLatin1String("frozen"))
        return {[] { SoundServer::signal(SIGSTOP); }, [] { SoundServer::signal(SIGCONT); }};
    if (name == QLatin1String("started late"))
        return {[] { SoundServer::kill(); }, [] { QVERIFY(SoundServer::start()); }, true};
    if (name == QLatin1String("frozen before the first cue"))
        return {[] { SoundServer::signal(SIGSTOP); }, [] { SoundServer::signal(SIGCONT); }, true};
    if (name == QLatin1String("sink suspended"))
        return {[] {
                    pactl({QStringLiteral("suspend-sink"), QStringLiteral("quelvaro_null"),
                           QStringLiteral("1")});
                },
                [] {
                    pactl({QStringLiteral("suspend-sink"), QStringLiteral("quelvaro_null"),
                           QStringLiteral("0")});
                }};
    if (name == QLatin1String("sink removed"))
        return {[] {
                    pactl({QStringLiteral("unload-module"), sinkModule()});
                },
                [] { SoundServer::mend(); }};
    return {};
}

// The UI thread at work while the sound is away, as in a count's last
// seconds: the player called every 200 ms, a tick asked for every second,
// for `ms`.
void keepAsking(ToneCuePlayer &cues, const Clock &clock, int ms)
{
    for (int waited = 0; waited < ms; waited += 200) {
        cues.ensureAudio();
        if (waited % 1000 == 0)
            cues.tickBeep(2, CueTime{clock.nowMs()});
        QTest::qWait(200);
    }
}

} // namespace

class SoundFaultsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void outageAndRecovery_data();
    void outageAndRecovery();
};

void SoundFaultsTest::init()
{
    if (!SoundServer::available())
        QSKIP("no restartable sound server (run under scripts/with-desktop)");
    if (!Recorder::installed())
        QSKIP("parec is not installed");
}

void SoundFaultsTest::cleanup()
{
    SoundServer::mend();
}

void SoundFaultsTest::outageAndRecovery_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("resting");
    for (const char *name : {"killed", "frozen", "sink suspended", "sink removed"}) {
        QTest::addRow("%s while playing", name) << QString::fromLatin1(name) << false;
        QTest::addRow("%s while resting", name) << QString::fromLatin1(name) << true;
    }
    for (const char *name : {"started late", "frozen before the first cue"})
        QTest::newRow(name) << QString::fromLatin1(name) << false;
}

void SoundFaultsTest::outageAndRecovery()
{
    QFETCH(QString, name);
    QFETCH(bool, resting);
    const Fault f = fault(name);
    SoundLines lines;
    SystemClock clock;
    LoopWatch loop;
    // A roomy queue: a loaded machine must not cut the recorded alarm.
    const auto roomy = audio::StreamOutput::factory({400, 500});
    audio::StreamOutput *output = nullptr;
    const auto open = [&](QString *error) {
        auto o = roomy(error);
        output = static_cast<audio::StreamOutput *>(o.get());
        return o;
    };
    auto cues = std::make_unique<ToneCuePlayer>(clock, open);

    if (f.beforeOpen) {
        f.breakIt();
        cues->ensureAudio();
    } else {
        // A cue foreseen a while ahead keeps the stream playing.
        if (!resting)
            cues->announce(clock.nowMs() + 2000);
        cues->ensureAudio();
        QTRY_VERIFY_WITH_TIMEOUT(lines.back() == 0 && lines.lost() == 0, 1000);
        QTest::qWait(500);
        QTRY_COMPARE_WITH_TIMEOUT(output->shared().resting.load(), resting, 3000);
        f.breakIt();
    }
    keepAsking(*cues, clock, 1500);
    // Dropped and made anew in the middle of the outage, as a closing view
    // would: teardown must not wait for the sound system either.
    cues = std::make_unique<ToneCuePlayer>(clock, open);
    keepAsking(*cues, clock, 1500);
    QCOMPARE(lines.lost(), 1);
    QCOMPARE(lines.back(), 0);

    const qint64 mendAt = loop.sinceStartMs();
    f.mendIt();
    QTRY_VERIFY_WITH_TIMEOUT(lines.back() == 1, ComeBackMs);
    const qint64 backAfter = loop.sinceStartMs() - mendAt;
    QCOMPARE(lines.lost(), 1);

    // A server that has just started renders far ahead until a client asks
    // for low latency: the recorder does, and is given time to.
    Recorder recorder;
    QVERIFY(recorder.started());
    QTest::qWait(1000);
    cues->playAlarm(CueTime{clock.nowMs()});
    QTest::qWait(3000);
    const double blocked = loop.worstBlockedMs();
    const auto heard = onsets(recorder.stop());
    // The ticks asked for while the sound was away are not dropped: heard
    // late, one after the other, before the alarm, whose six tones come last.
    const QString said = describe(heard);
    QVERIFY2(heard.size() >= 6 && heard[heard.size() - 6].freq == 880.0, qPrintable(said));
    for (size_t i = 0; i + 6 < heard.size(); ++i)
        QVERIFY2(heard[i].freq == 1047.0 && heard[i + 1].ms - heard[i].ms > 260, qPrintable(said));
    QCOMPARE(lines.lost(), 1);
    QCOMPARE(lines.back(), 1);
    qInfo("%s: sound back %lld ms after the server; the UI thread waited %.1f ms at worst",
          qPrintable(name), backAfter, blocked);
    QVERIFY2(blocked < UiBudgetMs,
             qPrintable(QStringLiteral("the UI thread waited %1 ms (%2 ms of wall time at worst), "
                                       "until %3 ms in; mended at %4 ms")
                            .arg(blocked)
                            .arg(loop.worstMs())
                            .arg(loop.worstAtMs())
                            .arg(mendAt)));
}

QTEST_GUILESS_MAIN(SoundFaultsTest)
#include "tst_soundfaults.moc"
