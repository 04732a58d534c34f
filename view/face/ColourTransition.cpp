#include "face/ColourTransition.h"

#include <algorithm>
#include <cmath>

namespace quelvaro {

namespace {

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
    m_span = std::max(0, spanMs);
}

double ColourTransition::value(int i, double t) const
{
    if (m_span <= 0 || t >= m_span)
        return m_to[i];
    return m_from[i] + (m_to[i] - m_from[i]) * std::max(0.0, t) / m_span;
}

QRgb ColourTransition::at(double t) const
{
    return qRgba(step(value(0, t)), step(value(1, t)), step(value(2, t)), step(value(3, t)));
}

double ColourTransition::nextStep(double t) const
{
    if (finished(t))
        return -1;
    double next = m_span;
    for (int i = 0; i < 4; ++i) {
        const double d = m_to[i] - m_from[i];
        if (d == 0)
            continue;
        // The value crosses the rounding edge half a step past the drawn one.
        const double edge = step(value(i, t)) + (d > 0 ? 0.5 : -0.5);
        double when = m_span * (edge - m_from[i]) / d;
        // lround takes a half away from zero: going down, the step comes
        // just past the edge.
        if (d < 0 || when <= t)
            when = std::nextafter(std::max(when, t), m_span + 1);
        next = std::min(next, when);
    }
    return next;
}

} // namespace quelvaro
