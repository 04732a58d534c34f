/*
 * Interpolates each RGBA channel as a double from m_from to m_to over m_span ms along the easing
 * curve, and rounds to 8 bits only when a colour is asked for. retarget() restarts from the value
 * reached at `now`, so a change part way through continues without a jump. nextStep() inverts the
 * curve with timeAt() to find when any rounded channel will change.
 */
#include "view/face/ColourTransition.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

namespace quelvaro::view {

namespace {

// Index 0 to 3 picks red, green, blue, alpha, the order m_from and m_to use.
double channel(QRgb c, int i)
{
    switch (i) {
    case 0:
        return qRed(c);
    case 1:
        return qGreen(c);
    case 2:
        return qBlue(c);
    default:
        return qAlpha(c);
    }
}

int step(double v)
{
    return int(std::lround(v));
}

} // namespace

void ColourTransition::set(QRgb colour)
{
    for (int i = 0; i < 4; ++i)
        m_from[i] = m_to[i] = channel(colour, i);
    m_span = 0;
}

void ColourTransition::retarget(double now, QRgb to, int spanMs)
{
    for (int i = 0; i < 4; ++i) {
        m_from[i] = value(i, now);
        m_to[i] = channel(to, i);
    }
    // Set after the loop because value() above must still see the old span.
    m_span = std::max(0, spanMs);
}

QEasingCurve ColourTransition::bezier(const QVariantList &points)
{
    if (points.size() != 6)
        return QEasingCurve(QEasingCurve::Linear);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(points[0].toReal(), points[1].toReal()),
                                QPointF(points[2].toReal(), points[3].toReal()),
                                QPointF(points[4].toReal(), points[5].toReal()));
    return curve;
}

double ColourTransition::progress(double t) const
{
    // A zero span, or a time past the end, counts as complete; a negative time counts as the
    // start.
    if (m_span <= 0 || t >= m_span)
        return 1;
    const double x = std::max(0.0, t) / m_span;
    return m_curve.type() == QEasingCurve::Linear ? x : m_curve.valueForProgress(x);
}

double ColourTransition::timeAt(double p) const
{
    if (m_curve.type() == QEasingCurve::Linear)
        return m_span * p;
    // The curve rises monotonically: halve the interval down to well below
    // a microsecond.
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 48; ++i) {
        const double mid = (lo + hi) / 2;
        (m_curve.valueForProgress(mid) < p ? lo : hi) = mid;
    }
    // hi is returned because its progress is at least p, so the edge is never reported early.
    return m_span * hi;
}

double ColourTransition::value(int i, double t) const
{
    if (m_span <= 0 || t >= m_span)
        return m_to[i];
    return m_from[i] + (m_to[i] - m_from[i]) * progress(t);
}

QRgb ColourTransition::at(double t) const
{
    return qRgba(step(value(0, t)), step(value(1, t)), step(value(2, t)), step(value(3, t)));
}

double ColourTransition::nextStep(double t) const
{
    if (finished(t))
        return -1;
    // Where the first channel's value crosses half a step past its drawn one.
    double next = m_span;
    for (int i = 0; i < 4; ++i) {
        const double d = m_to[i] - m_from[i];
        if (d == 0)
            continue;
        // Rounding moves at half a step. Rising linearly 0→255 over 255 ms: at t = 10 the drawn 10
        // gives an edge at 10.5, reached at 10.5 ms. std::max keeps the result from falling before
        // t.
        const double edge = step(value(i, t)) + (d > 0 ? 0.5 : -0.5);
        next = std::min(next, std::max(t, timeAt((edge - m_from[i]) / d)));
    }
    // Rounding at the edge itself may still give the old step: go just past it.
    const QRgb now = at(t);
    // Falling 255→0 the same way, the edge 244.5 is reached at 10.5 ms, but lround(244.5) gives
    // 245 again, so the nudge doubles until the value drops below it.
    for (double nudge = 1e-9 * m_span; at(next) == now && next < m_span; nudge *= 2)
        next = std::min(m_span, next + nudge);
    // Already showing the end colour: nothing left to wake for.
    return at(next) == now ? -1 : next;
}

} // namespace quelvaro::view
