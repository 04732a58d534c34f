#pragma once

// Runs the command-line tools the tests ask (xprop, xwininfo, xdotool,
// pactl), with the event loop turning meanwhile, and counts the time the
// calling thread spends only starting them.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace quelvaro::test {

// Time the UI thread spends in the tests' own helpers (starting a process
// waits for it to run): not the program's, so a watch of the UI thread's
// stalls leaves it out.
struct HelperTime
{
    HelperTime() { m_since.start(); }
    ~HelperTime() { total += double(m_since.nsecsElapsed()) / 1e6; }
    HelperTime(const HelperTime &) = delete;
    HelperTime &operator=(const HelperTime &) = delete;
    static inline double total = 0;

private:
    QElapsedTimer m_since;
};

// The tool's standard output, trimmed; a null string when it did not start,
// failed, or took longer than timeoutMs (a frozen server), when it is killed.
// The event loop turns while it runs: a window of the test may need it, and
// tests measure how long the loop stands still.
QString runTool(const QString &program, const QStringList &args, int timeoutMs = 10000);

} // namespace quelvaro::test
