// The tests' one way to run a command-line tool and read its answer.
#include "tests/support/RunTool.h"

#include <QProcess>
#include <QTest>

namespace quelvaro::test {

QString runTool(const QString &program, const QStringList &args, int timeoutMs)
{
    QProcess p;
    {
        // Only process start-up counts as helper time; the wait below is left out.
        HelperTime helper;
        p.start(program, args);
        if (!p.waitForStarted())
            return {};
    }
    QElapsedTimer waited;
    waited.start();
    // Polls in 5 ms steps through QTest::qWait, so the event loop keeps handling events.
    while (p.state() != QProcess::NotRunning && waited.elapsed() < timeoutMs)
        QTest::qWait(5);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    // Empty output becomes an empty non-null string, keeping null for failure.
    return out.isNull() ? QStringLiteral("") : out;
}

} // namespace quelvaro::test
