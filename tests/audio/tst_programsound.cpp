// The whole program from a cold start, heard: a stored 5 s count, Space
// pressed on its window, the sound server's default output recorded. One
// 784 Hz tick and three 1047 Hz ticks a second apart, then the alarm's six
// tones on their schedule. Needs the test desktop (X, a window manager,
// xdotool and the sound server of scripts/with-desktop).
#include "SoundRig.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace quelvaro::test;

class ProgramSoundTest : public QObject
{
    Q_OBJECT
private slots:
    void countFromAColdStart();
};

void ProgramSoundTest::countFromAColdStart()
{
    if (!SoundServer::available())
        QSKIP("no sound server (run under scripts/with-desktop)");
    if (!Recorder::installed() ||
        QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("parec or xdotool is not installed");

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("id.quelvaro.timer")));
    QFile ini(home.filePath(QStringLiteral("id.quelvaro.timer/preferences.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\ntotalSec=5\n");
    ini.close();

    Recorder recorder;
    QVERIFY(recorder.started());
    QVERIFY(recorder.waitLive());

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QUELVARO_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    const QString window = runTool(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QStringLiteral("^Quelvaro$")},
                                   20000)
                               .section('\n', 0, 0);
    QVERIFY2(!window.isEmpty(), "the window never appeared");
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    QVERIFY(!runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"),
                                                 window, QStringLiteral("space")})
                 .isNull());
    QTest::qWait(5000 + 1800);
    program.terminate();
    program.waitForFinished(5000);

    const auto heard = onsets(recorder.stop());
    const QString said = describe(heard);
    const std::vector<double> expected = {784, 1047, 1047, 1047, 880, 660, 880, 660, 880, 660};
    QVERIFY2(heard.size() == expected.size(), qPrintable(said));
    for (size_t i = 0; i < expected.size(); ++i)
        QVERIFY2(heard[i].freq == expected[i], qPrintable(said));
    // A second apart, to within 10 ms, from the very first tick; the alarm
    // 1.4 s after the last tick, on the end instant.
    for (size_t i = 1; i < 4; ++i)
        QVERIFY2(std::fabs(heard[i].ms - heard[i - 1].ms - 1000) <= 10, qPrintable(said));
    QVERIFY2(std::fabs(heard[4].ms - heard[3].ms - 1400) <= 10, qPrintable(said));
    const double alarmAt[] = {0, 220, 450, 670, 900, 1120};
    for (size_t i = 0; i < 6; ++i)
        QVERIFY2(std::fabs(heard[4 + i].ms - heard[4].ms - alarmAt[i]) <= 1.5, qPrintable(said));
}

QTEST_GUILESS_MAIN(ProgramSoundTest)
#include "tst_programsound.moc"
