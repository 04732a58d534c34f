// The real audio path: countdown, cue player, mixer and QAudioSink into the
// sound server's default output, recorded from its monitor. Skips where no
// sound server runs (scripts/with-desktop starts one with a null sink).
#include "Clock.h"
#include "Countdown.h"
#include "Preferences.h"
#include "ProcessExit.h"
#include "SinkAudioOutput.h"
#include "SoundProbe.h"
#include "ToneCuePlayer.h"

#include <QMediaDevices>
#include <QProcess>
#include <QScopeGuard>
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

// Runs pactl; its output, or a null string when it failed.
QString pactl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(5000) || p.exitCode() != 0)
        return {};
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return out.isNull() ? QStringLiteral("") : out;
}

// Records the default output's monitor while it lives.
class Recorder
{
public:
    Recorder()
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_raw += m_process.readAllStandardOutput(); });
        m_process.start(QStringLiteral("parec"),
                        {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                         QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")});
    }
    ~Recorder()
    {
        m_process.disconnect();
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool started() { return m_process.waitForStarted(); }
    std::vector<float> stop()
    {
        m_process.terminate();
        m_process.waitForFinished(3000);
        m_raw += m_process.readAllStandardOutput();
        std::vector<float> samples(size_t(m_raw.size()) / sizeof(float));
        std::memcpy(samples.data(), m_raw.constData(), samples.size() * sizeof(float));
        return samples;
    }

private:
    QByteArray m_raw;
    QProcess m_process;
};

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
    void lostDeviceIsReopenedOnTheNextCue();
    void openAndCloseWhilePlaying();
};

void SoundSinkTest::lastSecondsAndAlarmReachTheDevice()
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        QSKIP("no audio output (no sound server)");
    const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
    if (parec.isEmpty())
        QSKIP("parec is not installed");

    Recorder recorder;
    QVERIFY(recorder.started());
    // The null sink renders far ahead until a low-latency client is there.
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
    QVERIFY(cd.overtime());

    const std::vector<float> samples = recorder.stop();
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
        QVERIFY2(std::fabs(heard[i].ms - heard[i - 1].ms - 1000) <= 80,
                 qPrintable(described.join(", ")));
    QVERIFY2(std::fabs(heard[4].ms - heard[3].ms - 1400) <= 100, qPrintable(described.join(", ")));
    // Inside the alarm the spacing is the schedule's, to the millisecond.
    const double alarmAt[] = {0, 220, 450, 670, 900, 1120};
    for (size_t i = 0; i < 6; ++i)
        QVERIFY2(std::fabs(heard[4 + i].ms - heard[4].ms - alarmAt[i]) <= 1.5,
                 qPrintable(described.join(", ")));
    // Scaled as scheduled: the peak gain is 0.5.
    QVERIFY(peak(samples, 0, samples.size()) > 0.4);
    QVERIFY(peak(samples, 0, samples.size()) <= 0.51);
}

// Headphones unplugged: the output fails, one line is written, and the next
// cue opens the default output again and is heard there.
void SoundSinkTest::lostDeviceIsReopenedOnTheNextCue()
{
    if (QMediaDevices::defaultAudioOutput().isNull() || pactl({QStringLiteral("info")}).isEmpty())
        QSKIP("no sound server");
    const QString sink = pactl({QStringLiteral("get-default-sink")});
    QString module;
    for (const QString &line :
         pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
             .split('\n'))
        if (line.contains(QStringLiteral("module-null-sink")) && line.contains(sink))
            module = line.section('\t', 0, 0);
    if (module.isEmpty())
        QSKIP("the default output is not our null sink");

    int warnings = 0;
    static int *counter = nullptr;
    static QtMessageHandler previous = nullptr;
    counter = &warnings;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &msg) {
            if (type == QtWarningMsg && msg.startsWith(QStringLiteral("audio gagal:")))
                ++*counter;
            previous(type, context, msg);
        });
    const auto unhook = qScopeGuard([] { qInstallMessageHandler(previous); });

    ToneCuePlayer cues(&SinkAudioOutput::open);
    cues.ensureAudio();
    cues.tickBeep(3);
    QTest::qWait(300);
    QVERIFY(!pactl({QStringLiteral("unload-module"), module}).isNull());
    // Whatever happens below, the next tests find the null sink again.
    bool restored = false;
    const auto reload = [&] {
        restored = true;
        pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
               QStringLiteral("sink_name=") + sink, QStringLiteral("rate=48000")});
        pactl({QStringLiteral("set-default-sink"), sink});
    };
    auto restore = qScopeGuard([&] {
        if (!restored)
            reload();
    });
    QTest::qWait(300);
    cues.tickBeep(2); // played into nothing
    QTest::qWait(1200);
    cues.tickBeep(1); // the output stood still for a second: lost, reported
    QCOMPARE(warnings, 1);
    cues.playAlarm(); // still nothing to open: not reported again
    QCOMPARE(warnings, 1);

    reload();
    QTRY_VERIFY_WITH_TIMEOUT(!QMediaDevices::defaultAudioOutput().isNull(), 3000);
    Recorder recorder;
    QVERIFY(recorder.started());
    QTest::qWait(2500);
    cues.playAlarm();
    QTest::qWait(1600);
    const auto samples = recorder.stop();
    QCOMPARE(warnings, 1);
    const auto heard = onsets(samples);
    QCOMPARE(heard.size(), size_t(6));
    QCOMPARE(heard.front().freq, 880.0);
}

// Outputs are dropped and reopened after failures: closing one mid-cue, at
// any point of its start-up, must be clean.
void SoundSinkTest::openAndCloseWhilePlaying()
{
    if (QMediaDevices::defaultAudioOutput().isNull())
        QSKIP("no audio output (no sound server)");
    for (int i = 0; i < 20; ++i) {
        QString error;
        auto output = SinkAudioOutput::open(&error);
        QVERIFY2(output, qPrintable(error));
        const ToneSpec tone{880, output->currentTime(), 0.22};
        output->schedule(std::span<const ToneSpec>(&tone, 1));
        QTest::qWait(i * 7 % 60);
    }
}

int main(int argc, char *argv[])
{
    int status = 0;
    {
        QCoreApplication app(argc, argv);
        SoundSinkTest test;
        QTEST_SET_MAIN_SOURCE_PATH
        status = QTest::qExec(&test, argc, argv);
    }
    // The program ends the same way: past the audio backend's global teardown.
    exitSkippingLibraryTeardown(status);
}
#include "tst_soundsink.moc"
