#pragma once

#include "CueTimeline.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace quelvaro::audio {

// What the UI thread and the audio thread share. Held by both through a
// shared pointer, so an audio thread that is abandoned (stuck in a sound
// library) keeps it alive on its own. The UI thread only appends cues and
// sets flags, under a lock held for a copy; it never waits for the device.
class StreamShared
{
public:
    // More cues than this waiting means the audio side is gone: the oldest go.
    static constexpr size_t MaxPending = 64;

    StreamShared();

    // UI thread.
    void post(const TimedCue &cue);
    void requestWake();
    void requestQuit();

    // Audio thread.
    // Moves the cues posted since the last call to the end of `into`.
    void takeCues(std::vector<TimedCue> &into);
    bool quitRequested() const { return m_quit.load(std::memory_order_acquire); }
    // Whether a wake was asked for since the last call.
    bool takeWake() { return m_wake.exchange(false, std::memory_order_acq_rel); }
    // How requestWake() interrupts the audio thread's wait; cleared (null)
    // before whatever it calls goes away.
    void setWaker(std::function<void()> waker);

    // Outages, written once each: one line when sound is lost, one when it
    // is back; nothing while the output keeps retrying in between.
    void reportDown(const QString &why);
    void reportUp(const QString &where);
    bool down() const { return m_down.load(); }

    // For diagnostics and the benchmarks.
    std::atomic<int> rate{0};
    std::atomic<std::int64_t> frames{0};
    std::atomic<double> latencyMs{0};
    std::atomic<double> leadMs{0};
    std::atomic<int> streamsOpened{0};

private:
    std::mutex m_lock; // guards m_pending and m_waker
    std::vector<TimedCue> m_pending;
    std::function<void()> m_waker;
    std::atomic<bool> m_wake{false};
    std::atomic<bool> m_quit{false};
    std::atomic<bool> m_down{false};
};

} // namespace quelvaro::audio
