#pragma once

#include <QMouseEvent>

namespace quelvaro::shell {

// The buttons whose press a window-level filter took from the view: their
// double-click and release must not reach the view either.
class TakenPresses
{
public:
    // Forgets buttons that are no longer down (their release went elsewhere,
    // for instance to the system's move or resize loop).
    void sync(const QMouseEvent &event) { m_buttons &= event.buttons(); }
    void take(Qt::MouseButton button) { m_buttons |= button; }
    bool any() const { return m_buttons != Qt::NoButton; }
    bool holds(const QMouseEvent &event) const { return m_buttons.testFlag(event.button()); }

    // True when the release belongs to a taken press; it is then swallowed.
    bool takeRelease(const QMouseEvent &event)
    {
        if (!holds(event))
            return false;
        m_buttons &= ~event.button();
        return true;
    }

private:
    Qt::MouseButtons m_buttons;
};

} // namespace quelvaro::shell
