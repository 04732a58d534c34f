#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quelvaro::view {

// What makes an item a push button, without a look of its own: hover, press
// and click with the primary button (or a press of any button, for controls
// that act on the press itself), the keyboard focus with Tab and a press,
// Enter and Return as a click, and the pointer's shape over it. Space is
// left to the view's shortcuts. The look is the QML that binds to it.
class ButtonArea : public QQuickItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ButtonArea)
    QML_ELEMENT
    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged FINAL)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged FINAL)
    // Focused by the keyboard (Tab), not by a press: shows a focus ring.
    Q_PROPERTY(bool visualFocus READ visualFocus NOTIFY visualFocusChanged FINAL)
    // Takes the focus with Tab and with a press.
    Q_PROPERTY(bool focusable READ focusable WRITE setFocusable NOTIFY focusableChanged FINAL)
    // Any button's press is the action (`anyPress`); there are no clicks.
    Q_PROPERTY(
        bool actsOnPress READ actsOnPress WRITE setActsOnPress NOTIFY actsOnPressChanged FINAL)
    Q_PROPERTY(Qt::CursorShape cursorShape READ cursorShape WRITE setCursorShape NOTIFY
                   cursorShapeChanged FINAL)

public:
    explicit ButtonArea(QQuickItem *parent = nullptr);

    bool hovered() const { return m_hovered; }
    bool pressed() const { return m_pressed; }
    bool visualFocus() const { return m_visualFocus; }
    bool focusable() const { return m_focusable; }
    void setFocusable(bool focusable);
    bool actsOnPress() const { return m_actsOnPress; }
    void setActsOnPress(bool actsOnPress);
    Qt::CursorShape cursorShape() const { return m_cursorShape; }
    void setCursorShape(Qt::CursorShape shape);

signals:
    void clicked();
    void anyPress();
    void hoveredChanged();
    void pressedChanged();
    void visualFocusChanged();
    void focusableChanged();
    void actsOnPressChanged();
    void cursorShapeChanged();

protected:
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void setHovered(bool hovered);
    void setPressed(bool pressed);
    void setVisualFocus(bool on);
    void updateButtons();

    bool m_hovered = false;
    bool m_pressed = false;
    bool m_held = false; // a press is in progress, inside the button or not
    bool m_visualFocus = false;
    bool m_focusable = true;
    bool m_actsOnPress = false;
    Qt::CursorShape m_cursorShape = Qt::PointingHandCursor;
};

} // namespace quelvaro::view
