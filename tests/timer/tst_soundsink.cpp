// The real audio path: countdown, cue player, mixer and QAudioSink into the
// sound server's default output, recorded from its monitor. Skips where no
// sound server runs (scripts/with-desktop starts one with a null sink).
#include "Clock.h"
#include "Countdown.h"
#include "Preferences.h"
#include "SinkAudioOutput.h"
#include "SoundProbe.h"
#include "ToneCuePlayer.h"

#include <QMediaDevices>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstring>

using namespace quelvaro;
using quelvaro::test::peak;
using quelvaro::test::toneLevel;

namespace {

constexpr int Rate = 48000;

struct Heard
{
    double ms;
    double freq;
};

// Tone onsets: where the level first rises above a threshold after a quiet
// gap, with the strongest cue frequency just after.
std::vector<Heard> onsets(const std::vector<float> &s)
{
    std::vector<Heard> out;
    const size_t perMs = Rate / 1000;
    int quietMs = 0;
    bool armed = true;
    for (size_t ms = 0; (ms + 1) * perMs <= s.size(); ++ms) {
        const double level = peak(s, ms * perMs, perMs);
        quietMs = level < 0.01 ? quietMs + 1 : 0;
        if (quietMs >= 15)
            armed = true;
        if (level > 0.05 && armed) {
            armed = false;
            double best = 0, bestLevel = 0;
            for (double f : {620.0, 660.0, 784.0, 880.0, 1047.0}) {
                const double l = toneLevel(s, Rate, f, ms * perMs, perMs * 40);
                if (l > bestLevel) {
                    bestLevel = l;
                    best = f;
                }
            }
            out.push_back({double(ms), best});
        }
    }
    return out;
}

} // namespace

class SoundSinkTest : public QObject
{
    Q_OBJECT
private slots:
    void lastSecondsAndAlarmReachTheDevice();
};

void SoundSinkTest::lastSecondsAndAlarmReachTheDevice()
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        QSKIP("no audio output (no sound server)");
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty())
        QSKIP("parec is not installed");

    QProcess recorder;
    QByteArray raw;
    connect(&recorder, &QProcess::readyReadStandardOutput, this,
            [&] { raw += recorder.readAllStandardOutput(); });
    recorder.start(parec, {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                           QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                           QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")});
    QVERIFY(recorder.waitForStarted());
    QTest::qWait(2500);

    Preferences prefs;
    prefs.setTotalSec(5);
    prefs.setBeepLast(5);
    prefs.setOtRemind(false);
    SystemClock clock;
    ToneCuePlayer cues(&SinkAudioOutput::open);
    Countdown cd(prefs, clock, cues);
    cd.resetRemainingToTotal();
    cd.start();
    // The UI thread stalls in the middle of the alarm: its rhythm must not care.
    QTimer::singleShot(5400, [] { QThread::msleep(400); });
    QTest::qWait(5000 + 1700);
    QVERIFY(cd.running());
    QCOMPARE(cd.timeText(), QStringLiteral("+00:02"));

    recorder.terminate();
    QVERIFY(recorder.waitForFinished(3000));
    raw += recorder.readAllStandardOutput();
    std::vector<float> samples(size_t(raw.size()) / sizeof(float));
    std::memcpy(samples.data(), raw.constData(), samples.size() * sizeof(float));
    QVERIFY2(samples.size() > size_t(4 * Rate), qPrintable(QString::number(samples.size())));

    const auto heard = onsets(samples);
    QStringList described;
    for (const auto &h : heard)
        described << QStringLiteral("%1 Hz @ %2 ms").arg(h.freq).arg(h.ms);
    const std::vector<double> expected = {784, 1047, 1047, 1047, 880, 660, 880, 660, 880, 660};
    QVERIFY2(heard.size() == expected.size(), qPrintable(described.join(", ")));
    for (size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(heard[i].freq == expected[i], qPrintable(described.join(", ")));

    // Ticks a second apart (the 200 ms ticker and the system's timers jitter a
    // little); the alarm 1.4 s after the last, on the end instant.
    for (size_t i = 1; i < 4; ++i)
        QVERIFY2(std::fabs(heard[i].ms - heard[i - 1].ms - 1000) <= 40, qPrintable(described.join(", ")));
    QVERIFY2(std::fabs(heard[4].ms - heard[3].ms - 1400) <= 60, qPrintable(described.join(", ")));
    // Inside the alarm the spacing is the schedule's, to the millisecond.
    const double alarmAt[] = {0, 220, 450, 670, 900, 1120};
    for (size_t i = 0; i < 6; ++i)
        QVERIFY2(std::fabs(heard[4 + i].ms - heard[4].ms - alarmAt[i]) <= 1.5,
                 qPrintable(described.join(", ")));
    // Scaled as scheduled: the peak gain is 0.5.
    QVERIFY(peak(samples, 0, samples.size()) > 0.4);
    QVERIFY(peak(samples, 0, samples.size()) <= 0.51);
}

QTEST_GUILESS_MAIN(SoundSinkTest)
#include "tst_soundsink.moc"
