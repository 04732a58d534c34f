#pragma once

#include "timer/Clock.h"

#include <vector>

namespace quelvaro::test {

// A clock that moves only when told. Its timers fire in time order while it
// advances, as punctual timers would; `jump` models a stalled UI thread.
class FakeClock final : public timer::Clock
{
public:
    explicit FakeClock(double startMs = 1'700'000'000'000.0) : m_now(startMs) {}

    double nowMs() const override { return m_now; }
    std::unique_ptr<timer::RepeatingTimer> startRepeating(int intervalMs,
                                                          std::function<void()> callback) override;

    // Moves time forward by `ms`, firing every timer due on the way.
    void advance(double ms);
    // Moves time forward by `ms` with the thread blocked: each overdue timer
    // then fires once, late, and keeps its period from there.
    void jump(double ms);

    int liveTimers() const;

private:
    struct Entry;
    std::vector<std::shared_ptr<Entry>> m_timers;
    double m_now;

    void prune();
};

} // namespace quelvaro::test
