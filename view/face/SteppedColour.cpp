/*
 * Keeps a drawn colour in step with a ColourTransition. setTarget sets or retargets the transition
 * and restarts the elapsed clock. step then samples the colour, arms a single-shot timer for the
 * next change, and calls the owner back only when the sampled colour differs.
 */
#include "view/face/SteppedColour.h"

#include <algorithm>
#include <cmath>

namespace quelvaro::view {

SteppedColour::SteppedColour(QRgb initial, std::function<void()> changed)
    : m_changed(std::move(changed)), m_shown(initial)
{
    m_transition.set(initial);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { step(); });
}

double SteppedColour::elapsedMs() const
{
    return m_clock.nsecsElapsed() / 1e6;
}

void SteppedColour::setTarget(QRgb target, int spanMs)
{
    if (spanMs <= 0) {
        m_timer.stop();
        m_transition.set(target);
    } else {
        // A transition that is over has reached its end colour.
        const double now = m_timer.isActive() ? elapsedMs() : m_spanMs;
        m_transition.retarget(now, target, spanMs);
        m_spanMs = spanMs;
        m_clock.start();
    }
    step();
}

void SteppedColour::step()
{
    // Before any timed target the clock is invalid, so time stays 0.
    const double t = m_timer.isActive() || m_clock.isValid() ? elapsedMs() : 0;
    const QRgb shown = m_transition.at(t);
    const bool moved = shown != m_shown;
    m_shown = shown;
    const double next = m_transition.nextStep(t);
    if (next < 0)
        m_timer.stop();
    else
        m_timer.start(std::max(1, int(std::ceil(next - t))));
    if (moved)
        m_changed();
}

} // namespace quelvaro::view
