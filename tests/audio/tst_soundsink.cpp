// The real audio path: countdown, cue player, timeline and the platform's
// output into the sound server's default output, recorded from its monitor.
// Skips where no sound server runs (scripts/with-desktop starts one with a
// null sink).
#include "audio/StreamOutput.h"
#include "audio/StreamShared.h"
#include "audio/ToneCuePlayer.h"
#include "prefs/Preferences.h"
#include "tests/audio/SoundRig.h"
#include "timer/Clock.h"
#include "timer/Countdown.h"

#include <QTest>
#include <QThread>
#include <QTimer>

using namespace quelvaro;
using namespace quelvaro::audio;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;
using namespace quelvaro::test;

namespace {

// Room for a busy machine: these tests study the recording to the
// millisecond, so the output keeps a generous queue. A thread held up for
// less than that cannot make a gap in a tone.
const audio::StreamTiming Roomy{400, 500};

// The platform's real output, kept in `output` when it opens, so that the
// test can read its state.
AudioOutputFactory keptIn(audio::StreamOutput *&output)
{
    return [&output](QString *error) {
        auto o = audio::StreamOutput::open(error);
        output = static_cast<audio::StreamOutput *>(o.get());
        return o;
    };
}

} // namespace

class SoundSinkTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lastSecondsAndAlarmReachTheDevice_data();
    void lastSecondsAndAlarmReachTheDevice();
    void openAndCloseWhilePlaying();
    void unannouncedCuesWakeARestingStream();
    void aNewDefaultOutputIsFollowed();
};

void SoundSinkTest::init()
{
    if (!SoundServer::available())
        QSKIP("no sound server (run under scripts/with-desktop)");
    if (!Recorder::installed())
        QSKIP("parec is not installed");
}

void SoundSinkTest::cleanup()
{
    SoundServer::mend();
}

// A 5 s count with the last five seconds ticking, recorded: one low tick, three
// high ones a second apart, then the alarm on the end instant. "Cold" opens
// the output at the start of the count as soon as the recorder hears the
// server, with no time for the server to settle: the first cues must keep
// their places while the stream gets going.
void SoundSinkTest::lastSecondsAndAlarmReachTheDevice_data()
{
    QTest::addColumn<int>("warmUpMs");
    QTest::addColumn<bool>("roomy");
    QTest::newRow("cold, as the program") << 0 << false;
    QTest::newRow("cold, roomy queue") << 0 << true;
    QTest::newRow("warm sink, roomy queue") << 2500 << true;
}

void SoundSinkTest::lastSecondsAndAlarmReachTheDevice()
{
    QFETCH(int, warmUpMs);
    QFETCH(bool, roomy);
    Recorder recorder;
    QVERIFY(recorder.started());
    QVERIFY(recorder.waitLive());
    QTest::qWait(warmUpMs);

    Preferences prefs;
    prefs.setTotalSec(5);
    prefs.setBeepLast(5);
    prefs.setOtRemind(false);
    SystemClock clock;
    ToneCuePlayer cues(clock, roomy ? audio::StreamOutput::factory(Roomy)
                                    : AudioOutputFactory(&audio::StreamOutput::open));
    Countdown cd(prefs, clock, cues);
    cd.resetRemainingToTotal();
    cd.start();
    // The UI thread stalls in the middle of the alarm: its rhythm must not care.
    QTimer::singleShot(5400, &cd, [] { QThread::msleep(400); });
    QTest::qWait(5000 + 1700 + (roomy ? 500 : 0));
    QVERIFY(cd.running());
    QVERIFY(cd.overtime());

    const std::vector<float> samples = recorder.stop();
    QVERIFY2(samples.size() > size_t(4 * RecordRate), qPrintable(QString::number(samples.size())));

    // Ticks a second apart, the alarm 1.4 s after the last, on the end
    // instant: each is placed at its own frame, whatever the ticker's jitter
    // and however the stream's pulls fall. The recording counts whole ms and
    // the wall clock the engine runs on today reads whole ms. Inside the
    // alarm the spacing is the schedule's, to the millisecond.
    const QString wrong = lastSecondsMismatch(onsets(samples), 3);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Scaled as scheduled: the peak gain is 0.5.
    QVERIFY(peak(samples, 0, samples.size()) > 0.4);
    QVERIFY(peak(samples, 0, samples.size()) <= 0.51);
}

// Outputs come and go (a view closing mid-cue, at any point of the output's
// start-up): closing is clean and never holds the UI thread.
void SoundSinkTest::openAndCloseWhilePlaying()
{
    LoopWatch loop;
    for (int i = 0; i < 20; ++i) {
        QString error;
        auto output = audio::StreamOutput::open(&error);
        QVERIFY2(output, qPrintable(error));
        TimedCue cue;
        cue.dueMs = output->nowMs();
        cue.tones[0] = {880, 0, 0.22};
        cue.count = 1;
        output->schedule(cue);
        QTest::qWait(i * 7 % 60);
    }
    QVERIFY(!audio::StreamOutput::abandonedThread());
    QVERIFY2(loop.worstBlockedMs() < 100, qPrintable(QString::number(loop.worstBlockedMs())));
}

// A stream with nothing foreseen rests; cues that come unannounced (a
// reminder after a change of settings) wake it and are heard, each woken the
// same way, so they keep their distance. Resting is no outage: nothing is
// reported lost.
void SoundSinkTest::unannouncedCuesWakeARestingStream()
{
    SoundLines lines;
    Recorder recorder;
    QVERIFY(recorder.started());
    QVERIFY(recorder.waitLive());
    SystemClock clock;
    audio::StreamOutput *output = nullptr;
    ToneCuePlayer cues(clock, keptIn(output));
    cues.ensureAudio();
    QVERIFY(output);
    const double start = clock.nowMs();
    for (int i = 0; i < 3; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(output->shared().resting.load(), 5000);
        const double due = start + 4000.0 * (i + 1);
        QTest::qWait(int(std::max(0.0, due - clock.nowMs())));
        QVERIFY(output->shared().resting.load());
        cues.playOtRemind(1, CueTime{due});
    }
    QTest::qWait(1000);
    const auto heard = onsets(recorder.stop());
    const QString said = describe(heard);
    QVERIFY2(heard.size() == 3, qPrintable(said));
    for (size_t i = 1; i < heard.size(); ++i)
        QVERIFY2(std::fabs(heard[i].ms - heard[i - 1].ms - 4000) <= 10, qPrintable(said));
    QCOMPARE(output->shared().wakes.load(), 3);
    QCOMPARE(lines.lost(), 0);
}

// Another output becomes the default while a count's last seconds tick (as
// when headphones are plugged in): the cues after it come out of the new
// one, on their times, and nothing is reported lost.
void SoundSinkTest::aNewDefaultOutputIsFollowed()
{
    const QString module =
        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
               QStringLiteral("sink_name=quelvaro_other"), QStringLiteral("rate=48000")})
            .trimmed();
    QVERIFY2(!module.isEmpty(), "no second sink");
    SoundLines lines;
    // Only the new output is recorded: a recorder of the old one's monitor
    // follows the default too.
    Recorder second(QStringLiteral("quelvaro_other.monitor"));
    QVERIFY(second.started() && second.waitLive());

    Preferences prefs;
    prefs.setTotalSec(4);
    prefs.setBeepLast(3);
    prefs.setOtRemind(false);
    SystemClock clock;
    audio::StreamOutput *output = nullptr;
    ToneCuePlayer cues(clock, keptIn(output));
    // Opened ahead, as the program does once its window shows.
    cues.ensureAudio();
    QTRY_VERIFY_WITH_TIMEOUT(output->shared().resting.load(), 5000);
    Countdown cd(prefs, clock, cues);
    cd.resetRemainingToTotal();
    cd.start();
    // Between 00:03 (0.6 s) and 00:02 (1.6 s).
    QTest::qWait(1000);
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("quelvaro_other")});
    QTest::qWait(4000 - 1000 + 1700);
    const auto after = onsets(second.stop());
    pactl({QStringLiteral("unload-module"), module});

    // 00:03 went to the old output; everything after it to the new one.
    const QString said = describe(after);
    const std::vector<double> expected = {1047, 1047, 880, 660, 880, 660, 880, 660};
    QVERIFY2(after.size() == expected.size(), qPrintable(said));
    for (size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(after[i].freq == expected[i], qPrintable(said));
    QVERIFY2(std::fabs(after[1].ms - after[0].ms - 1000) <= 10, qPrintable(said));
    QVERIFY2(std::fabs(after[2].ms - after[1].ms - 1400) <= 10, qPrintable(said));
    QCOMPARE(lines.lost(), 0);
}

QTEST_GUILESS_MAIN(SoundSinkTest)
#include "tst_soundsink.moc"
