/*
 * Passes cues from the UI thread to the audio thread through a fixed ring with one writer (post)
 * and one reader (takeCues). It also holds the flags that nudge and stop that thread. The down/up
 * state is process-wide, so an outage is logged once and again only after a recovery.
 */
#include "audio/StreamShared.h"

#include "audio/Logging.h"

#include <QDebug>

namespace quelvaro::audio {

Q_LOGGING_CATEGORY(lcAudio, "quelvaro.audio")

namespace {
std::atomic<bool> s_down{false};
}

StreamShared::StreamShared(std::shared_ptr<Wakeup> wakeup) : m_wakeup(std::move(wakeup)) {}

void StreamShared::post(const TimedCue &cue)
{
    // Head and tail only ever grow, so their difference is the number of pending cues; when the
    // ring is full, the new cue is dropped.
    const auto head = m_head.load(std::memory_order_relaxed);
    if (head - m_tail.load(std::memory_order_acquire) >= MaxPending)
        return;
    m_ring[head % MaxPending] = cue;
    // The release store publishes the slot written above to the acquire load in takeCues.
    m_head.store(head + 1, std::memory_order_release);
}

void StreamShared::takeCues(std::vector<TimedCue> &into)
{
    auto tail = m_tail.load(std::memory_order_relaxed);
    const auto head = m_head.load(std::memory_order_acquire);
    for (; tail != head; ++tail)
        into.push_back(m_ring[tail % MaxPending]);
    // The release store hands the read slots back to post(), which reads tail with acquire.
    m_tail.store(tail, std::memory_order_release);
}

void StreamShared::requestWake()
{
    // One nudge until the audio thread has looked.
    if (m_wake.exchange(true, std::memory_order_acq_rel))
        return;
    if (m_wakeup)
        m_wakeup->signal();
}

void StreamShared::expect(double dueMs)
{
    // Only a changed due time wakes the thread; expecting the same time again does nothing.
    if (m_expected.exchange(dueMs, std::memory_order_acq_rel) != dueMs)
        requestWake();
}

void StreamShared::requestQuit()
{
    m_quit.store(true, std::memory_order_release);
    // Clearing the flag makes sure the quit still signals even if an earlier nudge has not yet
    // been taken.
    m_wake.store(false);
    requestWake();
}

bool StreamShared::down()
{
    return s_down.load();
}

void StreamShared::reportDown(const QString &why)
{
    // Only the first report after a reportUp logs, and reportUp logs only if a down was reported.
    if (s_down.exchange(true))
        return;
    qCWarning(lcAudio).noquote() << QStringLiteral("audio gagal:") << why;
}

void StreamShared::reportUp(const QString &where)
{
    if (!s_down.exchange(false))
        return;
    qCInfo(lcAudio).noquote() << QStringLiteral("audio pulih:") << where;
}

} // namespace quelvaro::audio
