#include "timer/Clock.h"

#include <QTimer>

namespace quelvaro::timer {

namespace {

class QtRepeatingTimer final : public RepeatingTimer
{
public:
    QtRepeatingTimer(int intervalMs, std::function<void()> callback)
    {
        // Precise: the ticker's 200 ms cadence decides when a new second shows.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(callback));
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

double SystemClock::nowMs() const
{
    // Through whole microseconds, which a double holds exactly for centuries.
    return double(m_steadyNs() / 1000) / 1000.0;
}

std::unique_ptr<RepeatingTimer> SystemClock::startRepeating(int intervalMs,
                                                            std::function<void()> callback)
{
    return std::make_unique<QtRepeatingTimer>(intervalMs, std::move(callback));
}

} // namespace quelvaro::timer
