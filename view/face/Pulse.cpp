/*
 * Produces a repeating opacity pulse as 8-bit steps. While it runs, a repeating clock callback
 * turns the time since start into a step through stepAt. setStep emits levelChanged only when that
 * step differs. Stopping drops the timer and returns the step to 255.
 */
#include "view/face/Pulse.h"

#include "timer/Clock.h"

#include <QPointF>

#include <cmath>

namespace quelvaro::view {

namespace {

// One frame of a 60 Hz display.
constexpr int FrameMs = 16;

} // namespace

Pulse::Pulse(timer::Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

Pulse::~Pulse() = default;

void Pulse::setRunning(bool running)
{
    if (running == this->running())
        return;
    if (running) {
        m_startMs = m_clock.nowMs();
        m_timer = m_clock.startRepeating(FrameMs,
                                         [this] { setStep(stepAt(m_clock.nowMs() - m_startMs)); });
    } else {
        m_timer.reset();
        setStep(255);
    }
    emit runningChanged();
}

void Pulse::setHalfPeriodMs(int ms)
{
    if (ms > 0)
        m_halfMs = ms;
}

void Pulse::setLow(qreal low)
{
    m_low = low;
}

void Pulse::setCurve(QPointF c1, QPointF c2)
{
    m_curve = QEasingCurve(QEasingCurve::BezierSpline);
    m_curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
}

int Pulse::stepAt(double ms) const
{
    const double period = 2.0 * m_halfMs;
    // Negative times count as the start; with a 500 ms half period, 700 ms is 200 ms into the
    // rise.
    const double in = std::fmod(std::max(ms, 0.0), period);
    const bool down = in < m_halfMs;
    const qreal eased = m_curve.valueForProgress((down ? in : in - m_halfMs) / m_halfMs);
    const qreal dip = down ? eased : 1 - eased;
    // With low 0.4 and a full dip this gives lround(0.4 * 255) = 102; with no dip, 255.
    return int(std::lround((1 - (1 - m_low) * dip) * 255));
}

void Pulse::setStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit levelChanged();
}

} // namespace quelvaro::view
