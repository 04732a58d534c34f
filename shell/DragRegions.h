#pragma once

#include "shell/TakenPresses.h"

#include <QObject>
#include <QPointF>

#include <span>
#include <vector>

class QQuickItem;
class QQuickWindow;
class QWindow;

namespace quelvaro::shell {

class WindowHost;

namespace drag {
Q_NAMESPACE
// A view item's drag mark. Self counts for presses on the item itself,
// Subtree for presses anywhere inside it, Blocked stops the search. The view
// sets it in QML as DragMark.Self and so on.
enum Mark
{
    None,
    Self,
    Subtree,
    Blocked
};
Q_ENUM_NS(Mark)
} // namespace drag

using DragMark = drag::Mark;

void setDragMark(QQuickItem *item, DragMark mark);
DragMark dragMarkOf(const QQuickItem *item);

// One item on the way out from the pressed item.
struct PressLink
{
    DragMark mark = DragMark::None;
    bool clickable = false;
};

enum class PressAction
{
    None,
    Move,
    ToggleMaximize
};

// The drag decision for a press: `chain` starts at the pressed item and
// goes outwards through its ancestors.
PressAction decidePress(Qt::MouseButton button, int clickCount, std::span<const PressLink> chain);

// Buttons, inputs, labels, anything reachable with Tab, and other areas
// that take clicks of their own.
bool isClickable(const QQuickItem *item);

// The item a press at `scenePos` lands on: the topmost visible, enabled
// item under it (disabled items let presses through to what lies beneath).
QQuickItem *pressedItem(QQuickItem *root, QPointF scenePos);
std::vector<PressLink> pressChain(const QQuickItem *pressed);

// Counts presses of one button at one place in quick succession.
class ClickCounter
{
public:
    int press(Qt::MouseButton button, QPointF globalPos, quint64 timestampMs);

private:
    Qt::MouseButton m_button = Qt::NoButton;
    QPointF m_pos;
    quint64 m_time = 0;
    int m_count = 0;
};

// Applies the drag decision to the window's presses before the view sees
// them: a move on one press, maximize toggled on a double press.
class DragRegionHandler final : public QObject
{
public:
    DragRegionHandler(QWindow &window, WindowHost &host, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWindow &m_window;
    WindowHost &m_host;
    ClickCounter m_clicks;
    TakenPresses m_taken;
};

} // namespace quelvaro::shell
