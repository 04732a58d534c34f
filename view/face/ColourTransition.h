#pragma once

#include <QRgb>

namespace quelvaro {

// A linear colour transition seen in 8-bit steps: what is drawn at a time,
// and when the drawn colour next moves, so its owner wakes once per visible
// step instead of on every animation frame. Times in ms from the start.
class ColourTransition
{
public:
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

private:
    double value(int channel, double t) const;

    double m_from[4] = {255, 255, 255, 255};
    double m_to[4] = {255, 255, 255, 255};
    double m_span = 0;
};

} // namespace quelvaro
