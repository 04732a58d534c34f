#pragma once

#include "timer/SteadyTime.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace quelvaro::timer {

// A repeating timer owned by its creator: it fires until it is destroyed.
class RepeatingTimer
{
public:
    virtual ~RepeatingTimer() = default;
};

// The count's clock and the repeating timers of the view. Logic never reads
// the system clock or creates QTimers itself, so tests can drive time by hand.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds on a steady clock that counts through suspend and never
    // moves with the wall clock. Its zero is arbitrary: only differences count.
    virtual double nowMs() const = 0;

    // Fires `callback` every `intervalMs`, the first time one interval from now,
    // on the thread that created it.
    virtual std::unique_ptr<RepeatingTimer> startRepeating(int intervalMs,
                                                           std::function<void()> callback) = 0;
};

// The machine's steady clock (steadyNowNs) with QTimer-based timers.
class SystemClock final : public Clock
{
public:
    // Nanoseconds on a steady clock; tests hand in one of their own.
    using Reading = std::int64_t (*)();

    explicit SystemClock(Reading steadyNs = steadyNowNs) : m_steadyNs(steadyNs) {}

    double nowMs() const override;
    std::unique_ptr<RepeatingTimer> startRepeating(int intervalMs,
                                                   std::function<void()> callback) override;

private:
    Reading m_steadyNs;
};

} // namespace quelvaro::timer
