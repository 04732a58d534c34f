// A stretch of the running program measured for the benchmarks that watch a
// window: the wall time it took, the process's CPU time over it, and the
// frames the window showed.
#pragma once

#include <QElapsedTimer>
#include <QQuickWindow>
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

// Counts the frames `window` shows while it lives.
class FrameCount
{
public:
    explicit FrameCount(QQuickWindow *window)
        : m_counting(
              QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { ++frames; }))
    {
    }
    ~FrameCount() { QObject::disconnect(m_counting); }
    Q_DISABLE_COPY_MOVE(FrameCount)

    int frames = 0;

private:
    QMetaObject::Connection m_counting;
};

} // namespace quelvaro::bench
