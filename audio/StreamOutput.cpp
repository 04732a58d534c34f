/*
 * Runs a StreamLoop on an audio thread of its own over the device it is given. The UI thread and
 * that thread share a StreamShared and a ThreadEnd through shared pointers, so either side can
 * outlive the other. The UI thread only posts cues, expected due times and wake requests. Teardown
 * asks for a quit, then waits at most TeardownMs for the thread to flag its end: it joins the
 * thread if it did and detaches it if not.
 */
#include "audio/StreamOutput.h"

#include "audio/SteadyMs.h"
#include "audio/StreamLoop.h"
#include "audio/StreamShared.h"

#include <atomic>
#include <chrono>
#include <condition_variable>

namespace quelvaro::audio {

// Signalled by the audio thread as its very last act.
struct ThreadEnd
{
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
};

namespace {
// Set only when a teardown detaches its thread, and never cleared by the code here.
std::atomic<bool> s_abandoned{false};
}

std::unique_ptr<AudioOutput> StreamOutput::open(QString *)
{
    return std::make_unique<StreamOutput>(makePlatformDevice(), StreamTiming{});
}

AudioOutputFactory StreamOutput::factory(StreamTiming timing)
{
    return [timing](QString *) -> std::unique_ptr<AudioOutput> {
        return std::make_unique<StreamOutput>(makePlatformDevice(timing), timing);
    };
}

StreamOutput::StreamOutput(std::unique_ptr<OutputDevice> device, StreamTiming timing)
    : m_shared(std::make_shared<StreamShared>(device->wakeup())),
      m_end(std::make_shared<ThreadEnd>())
{
    // The lambda holds its own copies of both shared pointers, so a detached thread still has live
    // state after the StreamOutput is gone.
    m_thread = std::thread([shared = m_shared, end = m_end, device = std::move(device), timing] {
        StreamLoop(*device, *shared, timing).run();
        // Setting done under the lock means the destructor cannot check the flag and then miss the
        // notify.
        std::lock_guard guard(end->lock);
        end->done = true;
        end->cv.notify_all();
    });
}

StreamOutput::~StreamOutput()
{
    m_shared->requestQuit();
    std::unique_lock guard(m_end->lock);
    // The predicate covers spurious wakeups and a thread that finished before the wait began.
    const bool ended = m_end->cv.wait_for(guard, std::chrono::milliseconds(TeardownMs),
                                          [this] { return m_end->done; });
    guard.unlock();
    if (ended) {
        m_thread.join();
    } else {
        // Stuck inside the sound system: leave it; it owns what it uses.
        s_abandoned.store(true);
        m_thread.detach();
    }
}

bool StreamOutput::abandonedThread()
{
    return s_abandoned.load();
}

double StreamOutput::nowMs() const
{
    return steadyMs();
}

void StreamOutput::wake()
{
    m_shared->requestWake();
}

void StreamOutput::schedule(const TimedCue &cue)
{
    m_shared->post(cue);
    m_shared->requestWake();
}

void StreamOutput::withdraw(std::uint64_t id)
{
    TimedCue cue;
    cue.id = id;
    // A withdrawal goes through the same ring as the cues, so it reaches the audio thread after
    // any cue posted before it.
    cue.withdraw = true;
    schedule(cue);
}

void StreamOutput::expectCue(double dueMs)
{
    m_shared->expect(dueMs);
}

} // namespace quelvaro::audio
