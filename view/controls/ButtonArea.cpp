/*
 * Turns pointer, key and focus events on an item into the hovered, pressed and visualFocus states
 * and the clicked or anyPress signals. A press sets m_held and pressed, and moves while held
 * recompute pressed from whether the pointer is inside. A release that leaves no button down
 * clears both and may emit clicked. Ungrabbing, disabling or hiding clears the press state. Every
 * setter emits its change signal only on a real change.
 */
#include "view/controls/ButtonArea.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quelvaro::view {

ButtonArea::ButtonArea(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptHoverEvents(true);
    // The initial member values are applied here directly, because the setters return early when
    // the value is unchanged.
    setActiveFocusOnTab(m_focusable);
    setCursor(QCursor(m_cursorShape));
    updateButtons();
}

void ButtonArea::setFocusable(bool focusable)
{
    if (focusable == m_focusable)
        return;
    m_focusable = focusable;
    setActiveFocusOnTab(focusable);
    emit focusableChanged();
}

void ButtonArea::setActsOnPress(bool actsOnPress)
{
    if (actsOnPress == m_actsOnPress)
        return;
    m_actsOnPress = actsOnPress;
    updateButtons();
    emit actsOnPressChanged();
}

void ButtonArea::setCursorShape(Qt::CursorShape shape)
{
    if (shape == m_cursorShape)
        return;
    m_cursorShape = shape;
    setCursor(QCursor(shape));
    emit cursorShapeChanged();
}

void ButtonArea::updateButtons()
{
    // With actsOnPress every mouse button reaches mousePressEvent; otherwise only the left button
    // does.
    setAcceptedMouseButtons(m_actsOnPress ? Qt::AllButtons : Qt::LeftButton);
}

void ButtonArea::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
}

void ButtonArea::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    emit pressedChanged();
}

void ButtonArea::setVisualFocus(bool on)
{
    if (on == m_visualFocus)
        return;
    m_visualFocus = on;
    emit visualFocusChanged();
}

// Hover goes on to the items and handlers beneath, as it does for Qt's own
// controls: the view's hover reveal must not end where a button begins.
void ButtonArea::hoverEnterEvent(QHoverEvent *event)
{
    setHovered(true);
    event->ignore();
}

void ButtonArea::hoverLeaveEvent(QHoverEvent *event)
{
    setHovered(false);
    event->ignore();
}

void ButtonArea::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_held = true;
    setPressed(true);
    // MouseFocusReason makes focusInEvent leave visualFocus off, so a press shows no focus ring.
    if (m_focusable)
        forceActiveFocus(Qt::MouseFocusReason);
    if (m_actsOnPress)
        emit anyPress();
}

void ButtonArea::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Dragged off, the button lets go; dragged back, it is pressed again.
    if (m_held)
        setPressed(contains(event->position()));
}

void ButtonArea::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Only the press's own button ends it.
    if (!m_held || event->buttons() != Qt::NoButton)
        return;
    // Containment is read before the state is cleared, so the click is judged on where the release
    // happened.
    const bool inside = contains(event->position());
    m_held = false;
    setPressed(false);
    // With actsOnPress the action already fired in mousePressEvent, so a release never clicks as
    // well.
    if (inside && !m_actsOnPress && event->button() == Qt::LeftButton)
        emit clicked();
}

void ButtonArea::mouseUngrabEvent()
{
    m_held = false;
    setPressed(false);
}

void ButtonArea::keyPressEvent(QKeyEvent *event)
{
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keys other than Enter and Return, Space included, are ignored and pass on. An actsOnPress
    // button also passes on Enter and Return.
    if (!activates || m_actsOnPress) {
        event->ignore();
        return;
    }
    event->accept();
    emit clicked();
}

void ButtonArea::focusInEvent(QFocusEvent *event)
{
    QQuickItem::focusInEvent(event);
    // Only Tab, Backtab or shortcut focus shows the ring. Any other reason, such as a mouse press,
    // clears it.
    setVisualFocus(event->reason() == Qt::TabFocusReason ||
                   event->reason() == Qt::BacktabFocusReason ||
                   event->reason() == Qt::ShortcutFocusReason);
}

void ButtonArea::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    setVisualFocus(false);
}

void ButtonArea::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // A button that is switched off or hidden is neither under the pointer
    // nor pressed any more, wherever the pointer is.
    const bool gone = (change == ItemEnabledHasChanged && !data.boolValue) ||
                      (change == ItemVisibleHasChanged && !data.boolValue);
    if (gone) {
        m_held = false;
        setHovered(false);
        setPressed(false);
    }
}

} // namespace quelvaro::view
