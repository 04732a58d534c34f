#pragma once

#include <QEasingCurve>
#include <QRgb>
#include <QVariantList>

namespace quelvaro::view {

// A colour transition seen in 8-bit steps: what is drawn at a time, and
// when the drawn colour next moves, so its owner wakes once per visible
// step instead of on every animation frame. Times in ms from the start.
class ColourTransition
{
public:
    // The curve of the transitions from now on; linear unless set. It must
    // rise from 0 to 1 without overshoot, as the view's curves do.
    void setCurve(const QEasingCurve &curve) { m_curve = curve; }
    // From wherever the transition has got to at `now` (its end once it is
    // over) towards `to` over `spanMs`; `now` becomes the new start.
    void retarget(double now, QRgb to, int spanMs);
    // Jumps to `colour` with no transition.
    void set(QRgb colour);

    QRgb at(double t) const;
    // The first time after `t` at which at() differs from at(t); negative
    // once the drawn colour will not move again.
    double nextStep(double t) const;
    bool finished(double t) const { return t >= m_span; }

    // A cubic Bézier in the form QML animations take (control point 1,
    // control point 2, end point); linear when the list is not that.
    static QEasingCurve bezier(const QVariantList &points);

private:
    double progress(double t) const;
    // When the progress first reaches `p`.
    double timeAt(double p) const;
    double value(int channel, double t) const;

    QEasingCurve m_curve{QEasingCurve::Linear};
    double m_from[4] = {255, 255, 255, 255};
    double m_to[4] = {255, 255, 255, 255};
    double m_span = 0;
};

} // namespace quelvaro::view
