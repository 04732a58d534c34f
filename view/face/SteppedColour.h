#pragma once

#include "view/face/ColourTransition.h"

#include <QElapsedTimer>
#include <QRgb>
#include <QTimer>

#include <functional>

namespace quelvaro::view {

// A drawn colour following its target through a ColourTransition on the
// real clock. It wakes only when the drawn 8-bit colour moves and then calls
// its owner back, so a transition costs one redraw per visible step instead
// of one per animation frame.
class SteppedColour
{
public:
    SteppedColour(QRgb initial, std::function<void()> changed);
    SteppedColour(const SteppedColour &) = delete;
    SteppedColour &operator=(const SteppedColour &) = delete;

    void setCurve(const QEasingCurve &curve) { m_transition.setCurve(curve); }
    // Goes to `target` over `spanMs` from wherever a running transition has
    // got to, as an animation given a new target would; at once when
    // `spanMs` is 0.
    void setTarget(QRgb target, int spanMs);
    // The 8-bit colour drawn now.
    QRgb shown() const { return m_shown; }

private:
    void step();
    double elapsedMs() const;

    std::function<void()> m_changed;
    ColourTransition m_transition;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QRgb m_shown;
    int m_spanMs = 0;
};

} // namespace quelvaro::view
