#pragma once

#include "audio/CueTimeline.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace quelvaro::audio {

// How the UI thread interrupts the audio thread's wait: a pipe, an event.
// Made before the audio thread starts and kept by both threads, so signal()
// is always safe; it never blocks.
class Wakeup
{
public:
    virtual ~Wakeup() = default;
    virtual void signal() = 0;
};

// What the UI thread and the audio thread share. Held by both through a
// shared pointer, so an audio thread that is left behind (stuck in a sound
// library) keeps it alive on its own. No locks: the UI thread must never
// wait for an audio thread that the system has not scheduled.
class StreamShared
{
public:
    // Cues in flight at most; more means the audio side is gone, and the
    // newest are dropped.
    static constexpr size_t MaxPending = 64;

    explicit StreamShared(std::shared_ptr<Wakeup> wakeup);

    // UI thread only (the single producer).
    void post(const TimedCue &cue);
    void requestWake();
    void requestQuit();
    // The next cue known to come, on the steady clock (infinity: none).
    void expect(double dueMs);

    // Audio thread only (the single consumer).
    // Moves the cues posted since the last call to the end of `into`.
    void takeCues(std::vector<TimedCue> &into);
    bool quitRequested() const { return m_quit.load(std::memory_order_acquire); }
    // Whether a wake was asked for since the last call.
    bool takeWake() { return m_wake.exchange(false, std::memory_order_acq_rel); }
    double expected() const { return m_expected.load(std::memory_order_acquire); }

    // Outages, written once each for the whole program: one line when sound
    // is lost, one when it is back; nothing while outputs keep retrying in
    // between, nor when a new output meets the same outage.
    static void reportDown(const QString &why);
    static void reportUp(const QString &where);
    static bool down();

    // For diagnostics and the benchmarks.
    std::atomic<int> rate{0};
    std::atomic<std::int64_t> frames{0};
    std::atomic<double> latencyMs{0};
    std::atomic<double> leadMs{0};
    std::atomic<int> streamsOpened{0};
    std::atomic<int> underruns{0};
    // Whether the stream rests (corked) now, and how often it woke.
    std::atomic<bool> resting{false};
    std::atomic<int> wakes{0};
    // From the last wake to the first clock reading of the playing stream:
    // what a cue due then must wait beyond the lead at worst.
    std::atomic<double> wakeMs{0};

private:
    const std::shared_ptr<Wakeup> m_wakeup;
    // A single-producer, single-consumer ring: the UI thread writes at
    // m_head, the audio thread reads at m_tail.
    std::array<TimedCue, MaxPending> m_ring{};
    std::atomic<std::uint64_t> m_head{0};
    std::atomic<std::uint64_t> m_tail{0};
    std::atomic<bool> m_wake{false};
    std::atomic<bool> m_quit{false};
    std::atomic<double> m_expected{std::numeric_limits<double>::infinity()};
};

} // namespace quelvaro::audio
