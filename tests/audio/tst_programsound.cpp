// The whole program from a cold start, heard: a stored count, Space pressed on
// its window, the sound server's default output recorded. Needs the test
// desktop (X, a window manager, xdotool and the sound server of
// scripts/with-desktop).
#include "tests/audio/SoundRig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace quelvaro::test;

namespace {

// What a test does while the program counts: given a timer started at the
// first press, and Space to press again.
using During = std::function<void(const QElapsedTimer &, const std::function<void()> &)>;

// Runs the program on the stored `settings`, presses Space on its window
// `delayMs` after it shows, then calls `during`, and records the default
// output for `ms` after the press.
std::vector<Heard> hearCount(const QByteArray &settings, int ms, const During &during = {},
                             int delayMs = 0)
{
    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("id.quelvaro.timer")))
        return {};
    QFile ini(home.filePath(QStringLiteral("id.quelvaro.timer/preferences.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return {};
    ini.write("[General]\n" + settings);
    ini.close();

    Recorder recorder;
    if (!recorder.started() || !recorder.waitLive())
        return {};

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QUELVARO_PROGRAM), {});
    if (!program.waitForStarted())
        return {};
    const QString window = runTool(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QStringLiteral("^Quelvaro$")},
                                   20000)
                               .section('\n', 0, 0);
    if (window.isEmpty())
        qWarning("the window never appeared");
    QElapsedTimer sinceShown;
    sinceShown.start();
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    const auto press = [&window] {
        if (runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"),
                                                window, QStringLiteral("space")})
                .isNull())
            qWarning("Space was not pressed");
    };
    QTest::qWait(int(std::max<qint64>(0, delayMs - sinceShown.elapsed())));
    press();
    QElapsedTimer sincePress;
    sincePress.start();
    if (during)
        during(sincePress, press);
    QTest::qWait(int(std::max<qint64>(0, ms - sincePress.elapsed())));
    program.terminate();
    program.waitForFinished(5000);
    return onsets(recorder.stop());
}

// Whether the program's stream rests (corked) at some point before
// `untilMs` after the press.
bool seenResting(const QElapsedTimer &sincePress, int untilMs)
{
    while (sincePress.elapsed() < untilMs) {
        if (pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
                .contains(QStringLiteral("Corked: yes")))
            return true;
        QTest::qWait(100);
    }
    return false;
}

} // namespace

class ProgramSoundTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void countFromAColdStart_data();
    void countFromAColdStart();
    void resumedInTheLastSeconds();
    void cuesAfterALongRest();
};

void ProgramSoundTest::init()
{
    if (!SoundServer::available())
        QSKIP("no sound server (run under scripts/with-desktop)");
    if (!Recorder::installed() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("parec or xdotool is not installed");
}

// A 5 s count started at once, or a moment, after the window shows: one
// 784 Hz tick and three 1047 Hz ticks a second apart, then the alarm's six
// tones on their schedule; the first tick comes 0.6 s after the press, while
// the output that the press opened is still starting.
void ProgramSoundTest::countFromAColdStart_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::newRow("at once") << 0;
    QTest::newRow("after 300 ms") << 300;
    QTest::newRow("after 1 s") << 1000;
}

void ProgramSoundTest::countFromAColdStart()
{
    QFETCH(int, delayMs);
    const auto heard = hearCount("totalSec=5\n", 5000 + 1800, {}, delayMs);
    // A second apart, to within 10 ms, from the very first tick.
    const QString wrong = lastSecondsMismatch(heard, 10);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

// A 5 s count paused at 00:04 for a second and resumed: the tick of 00:04
// once, before the pause; after it 00:03, 00:02, 00:01 a second apart and the
// alarm at the firing at or after the end instant: 1.4 or 1.6 s after the last
// tick, as the resumed fraction of a second falls on the 200 ms ticker.
void ProgramSoundTest::resumedInTheLastSeconds()
{
    const auto heard =
        hearCount("totalSec=5\n", 1300 + 1000 + 3700 + 1800,
                  [](const QElapsedTimer &sincePress, const auto &press) {
                      QTest::qWait(int(std::max<qint64>(0, 1300 - sincePress.elapsed())));
                      press();
                      QTest::qWait(1000);
                      press();
                  });
    const QString said = describe(heard);
    const std::vector<double> expected = {784, 1047, 1047, 1047, 880, 660, 880, 660, 880, 660};
    QVERIFY2(heard.size() == expected.size(), qPrintable(said));
    for (size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(heard[i].freq == expected[i], qPrintable(said));
    QVERIFY2(heard[1].ms - heard[0].ms > 1900, qPrintable(said)); // the pause between
    for (size_t i = 2; i < 4; ++i)
        QVERIFY2(std::fabs(heard[i].ms - heard[i - 1].ms - 1000) <= 10, qPrintable(said));
    const double alarmAfter = heard[4].ms - heard[3].ms;
    QVERIFY2(std::fabs(alarmAfter - 1400) <= 10 || std::fabs(alarmAfter - 1600) <= 10,
             qPrintable(said));
}

// An 8 s count ticking its last three seconds, then a one-beep reminder 5 s
// past zero: the output rests for seconds before the first tick and again
// between the alarm and the reminder, and wakes ahead of each on its own.
// Every cue keeps its place: the first tick a second before the next, the
// reminder 5 s after the alarm.
void ProgramSoundTest::cuesAfterALongRest()
{
    bool rested = false;
    const auto heard = hearCount("totalSec=8\nbeepLast=3\notRemindEvery=5\notRemindBeeps=1\n",
                                 8000 + 5800, [&](const QElapsedTimer &sincePress, const auto &) {
                                     rested = seenResting(sincePress, 3500);
                                 });
    QVERIFY2(rested, "the stream never rested before the first tick");
    const QString said = describe(heard);
    const std::vector<double> expected = {1047, 1047, 1047, 880, 660, 880, 660, 880, 660, 620};
    QVERIFY2(heard.size() == expected.size(), qPrintable(said));
    for (size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(heard[i].freq == expected[i], qPrintable(said));
    for (size_t i = 1; i < 3; ++i)
        QVERIFY2(std::fabs(heard[i].ms - heard[i - 1].ms - 1000) <= 10, qPrintable(said));
    QVERIFY2(std::fabs(heard[3].ms - heard[2].ms - 1400) <= 10, qPrintable(said));
    QVERIFY2(std::fabs(heard[9].ms - heard[3].ms - 5000) <= 10, qPrintable(said));
}

QTEST_GUILESS_MAIN(ProgramSoundTest)
#include "tst_programsound.moc"
