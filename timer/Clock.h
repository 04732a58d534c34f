#pragma once

#include <functional>
#include <memory>

namespace quelvaro {

// A repeating timer owned by its creator: it fires until it is destroyed.
class RepeatingTimer
{
public:
    virtual ~RepeatingTimer() = default;
};

// The wall clock and the repeating timers of the view. Logic never reads the
// system clock or creates QTimers itself, so tests can drive time by hand.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds since 1970-01-01 UTC.
    virtual double nowMs() const = 0;

    // Fires `callback` every `intervalMs`, the first time one interval from now,
    // on the thread that created it.
    virtual std::unique_ptr<RepeatingTimer> startRepeating(int intervalMs,
                                                           std::function<void()> callback) = 0;
};

// The system wall clock with QTimer-based timers.
class SystemClock final : public Clock
{
public:
    double nowMs() const override;
    std::unique_ptr<RepeatingTimer> startRepeating(int intervalMs,
                                                   std::function<void()> callback) override;
};

} // namespace quelvaro
