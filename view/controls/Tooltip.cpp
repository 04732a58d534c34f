/*
 * Drives a control's tooltip from three inputs QML writes (text, hovered, pressed) and a
 * single-shot delay timer. Hovering starts the timer, and its timeout calls show(), which checks
 * the state again before it makes or reuses a TipWindow under the control's window. Leaving or
 * pressing calls hide(), which also stops a pending timer. m_dismissed links the two: a press
 * while hovered blocks show() until setHovered(false) clears it.
 */
#include "view/controls/Tooltip.h"

#include "view/controls/TipWindow.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quelvaro::view {

Tooltip::Tooltip(QObject *parent) : QObject(parent)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(ShowDelayMs);
    // Never sooner than the delay.
    m_delay.setTimerType(Qt::PreciseTimer);
    connect(&m_delay, &QTimer::timeout, this, &Tooltip::show);
}

Tooltip::~Tooltip() = default;

void Tooltip::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    if (!m_shown)
        return;
    if (m_text.isEmpty())
        hide();
    else
        m_window->setText(m_text);
}

void Tooltip::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
    if (!hovered) {
        m_dismissed = false;
        hide();
    } else if (!m_pressed) {
        m_delay.start();
    }
}

void Tooltip::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    emit pressedChanged();
    if (pressed) {
        // A press with the pointer off the control dismisses nothing. A release never restarts the
        // timer, so the tip returns only after the pointer leaves and comes back.
        m_dismissed = m_hovered;
        hide();
    }
}

QQuickItem *Tooltip::control() const
{
    for (QObject *o = parent(); o; o = o->parent())
        if (auto *item = qobject_cast<QQuickItem *>(o))
            return item;
    return nullptr;
}

void Tooltip::show()
{
    if (!m_hovered || m_pressed || m_dismissed || m_text.isEmpty())
        return;
    QQuickItem *item = control();
    QQuickWindow *owner = item ? item->window() : nullptr;
    // A window hidden or minimized while the pointer rested: nothing to point at.
    if (!owner || !owner->isVisible() || owner->windowStates().testFlag(Qt::WindowMinimized))
        return;
    // A new window is made when the control now sits in another window, so the tip stays transient
    // for the window it points into.
    if (!m_window || m_window->transientParent() != owner)
        m_window = std::make_unique<TipWindow>(owner);
    m_window->setText(m_text);
    m_window->placeAtPointer();
    m_window->show();
    if (!m_shown) {
        m_shown = true;
        emit shownChanged();
    }
}

void Tooltip::hide()
{
    m_delay.stop();
    if (m_window)
        m_window->hide();
    if (m_shown) {
        m_shown = false;
        emit shownChanged();
    }
}

} // namespace quelvaro::view
