/*
 * Test clock that moves only when told: startRepeating stores a shared Entry in m_timers and
 * returns a FakeTimer whose destruction clears that entry's alive flag, and prune drops dead
 * entries. advance fires due entries one by one in due order, setting m_now to each due time; jump
 * moves m_now first, then fires each overdue entry once.
 */
#include "tests/support/FakeClock.h"

#include <algorithm>

namespace quelvaro::test {

struct FakeClock::Entry
{
    int interval = 0;
    double due = 0;
    std::function<void()> callback;
    bool alive = true;
};

namespace {

class FakeTimer final : public timer::RepeatingTimer
{
public:
    explicit FakeTimer(std::weak_ptr<void> entry, bool *aliveFlag)
        : m_entry(std::move(entry)), m_alive(aliveFlag)
    {
    }
    ~FakeTimer() override
    {
        // The flag lives inside the entry, so it is written only while the clock still holds that
        // entry.
        if (!m_entry.expired())
            *m_alive = false;
    }

private:
    std::weak_ptr<void> m_entry;
    bool *m_alive;
};

} // namespace

std::unique_ptr<timer::RepeatingTimer> FakeClock::startRepeating(int intervalMs,
                                                                 std::function<void()> callback)
{
    auto entry = std::make_shared<Entry>();
    entry->interval = intervalMs;
    entry->due = m_now + intervalMs;
    entry->callback = std::move(callback);
    m_timers.push_back(entry);
    return std::make_unique<FakeTimer>(std::weak_ptr<void>(entry), &entry->alive);
}

void FakeClock::prune()
{
    std::erase_if(m_timers, [](const auto &e) { return !e->alive; });
}

void FakeClock::advance(double ms)
{
    const double target = m_now + ms;
    for (;;) {
        prune();
        std::shared_ptr<Entry> next;
        for (const auto &e : m_timers)
            if (e->due <= target && (!next || e->due < next->due))
                next = e;
        if (!next)
            break;
        m_now = next->due;
        next->due += next->interval;
        auto keep = next; // the callback may destroy its own timer
        keep->callback();
    }
    m_now = target;
    prune();
}

void FakeClock::jump(double ms)
{
    m_now += ms;
    prune();
    // Iterates a copy, so callbacks may start or drop timers; timers started here do not fire in
    // this jump.
    const auto timers = m_timers;
    for (const auto &e : timers) {
        if (!e->alive || e->due > m_now)
            continue;
        e->due = m_now + e->interval;
        e->callback();
    }
    prune();
}

int FakeClock::liveTimers() const
{
    return int(
        std::count_if(m_timers.begin(), m_timers.end(), [](const auto &e) { return e->alive; }));
}

} // namespace quelvaro::test
