#include "StreamShared.h"

#include <QDebug>

namespace quelvaro::audio {

StreamShared::StreamShared()
{
    // Reserved here, before another thread can see it: appends then never
    // allocate while the audio thread might swap.
    m_pending.reserve(MaxPending);
}

void StreamShared::post(const TimedCue &cue)
{
    std::lock_guard guard(m_lock);
    if (m_pending.size() >= MaxPending)
        m_pending.erase(m_pending.begin());
    m_pending.push_back(cue);
}

void StreamShared::requestWake()
{
    // One nudge until the audio thread has looked.
    if (m_wake.exchange(true, std::memory_order_acq_rel))
        return;
    std::lock_guard guard(m_lock);
    if (m_waker)
        m_waker();
}

void StreamShared::requestQuit()
{
    m_quit.store(true, std::memory_order_release);
    m_wake.store(false);
    requestWake();
}

void StreamShared::takeCues(std::vector<TimedCue> &into)
{
    std::lock_guard guard(m_lock);
    into.insert(into.end(), m_pending.begin(), m_pending.end());
    m_pending.clear();
}

void StreamShared::setWaker(std::function<void()> waker)
{
    std::lock_guard guard(m_lock);
    m_waker = std::move(waker);
}

void StreamShared::reportDown(const QString &why)
{
    if (m_down.exchange(true))
        return;
    qWarning().noquote() << QStringLiteral("audio gagal:") << why;
}

void StreamShared::reportUp(const QString &where)
{
    if (!m_down.exchange(false))
        return;
    qInfo().noquote() << QStringLiteral("audio pulih:") << where;
}

} // namespace quelvaro::audio
