// A stretch of the running program measured for the benchmarks that watch a
// window: the wall time it took and the process's CPU time over it.
#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <ctime>

namespace quelvaro::bench {

// Long enough for a steady figure, short enough for several phases a run.
constexpr int StretchMs = 4000;

// This process's CPU time so far, in milliseconds.
inline double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Stretch
{
    double secs;
    double cpuMsPerSec;
};

// Runs the event loop for `ms`; frames and the like counted meanwhile by the
// caller are divided by `secs`.
inline Stretch measureStretch(int ms = StretchMs)
{
    const double cpu0 = cpuMs();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(ms);
    const double secs = wall.elapsed() / 1000.0;
    return {secs, (cpuMs() - cpu0) / secs};
}

} // namespace quelvaro::bench
