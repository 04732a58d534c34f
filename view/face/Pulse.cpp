#include "face/Pulse.h"

#include <QPointF>

#include <cmath>

namespace quelvaro {

namespace {

// One frame of a 60 Hz display.
constexpr int FrameMs = 16;

} // namespace

Pulse::Pulse(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(FrameMs);
    connect(&m_timer, &QTimer::timeout, this, &Pulse::tick);
}

void Pulse::setRunning(bool running)
{
    if (running == this->running())
        return;
    if (running) {
        m_clock.start();
        m_timer.start();
    } else {
        m_timer.stop();
        setStep(255);
    }
    emit runningChanged();
}

void Pulse::setHalfPeriodMs(int ms)
{
    if (ms == m_halfMs || ms <= 0)
        return;
    m_halfMs = ms;
    emit shapeChanged();
}

void Pulse::setLow(qreal low)
{
    if (low == m_low)
        return;
    m_low = low;
    emit shapeChanged();
}

void Pulse::setCurve(const QVariantList &curve)
{
    if (curve == m_curveList)
        return;
    m_curveList = curve;
    m_curve = QEasingCurve(QEasingCurve::Linear);
    if (curve.size() == 6) {
        m_curve = QEasingCurve(QEasingCurve::BezierSpline);
        m_curve.addCubicBezierSegment(QPointF(curve[0].toReal(), curve[1].toReal()),
                                      QPointF(curve[2].toReal(), curve[3].toReal()),
                                      QPointF(curve[4].toReal(), curve[5].toReal()));
    }
    emit shapeChanged();
}

int Pulse::stepAt(qint64 ms) const
{
    const qint64 period = 2 * qint64(m_halfMs);
    const qint64 in = ((ms % period) + period) % period;
    const bool down = in < m_halfMs;
    const qreal eased = m_curve.valueForProgress(qreal(down ? in : in - m_halfMs) / m_halfMs);
    const qreal dip = down ? eased : 1 - eased;
    return int(std::lround((1 - (1 - m_low) * dip) * 255));
}

void Pulse::tick()
{
    setStep(stepAt(m_clock.elapsed()));
}

void Pulse::setStep(int step)
{
    if (step == m_step)
        return;
    m_step = step;
    emit levelChanged();
}

} // namespace quelvaro
