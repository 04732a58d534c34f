/*
 * Decides, for each press on a window, whether it moves the window or toggles its maximized state
 * instead of reaching the view. The handler filters the window's mouse events. ClickCounter turns
 * presses into a click count, pressedItem finds the item under the pointer, and pressChain walks
 * outwards from that item, collecting each item's mark and whether it is clickable. decidePress
 * then reads that chain. Marks are dynamic properties, so any QML item can carry one. A press
 * turned into a drag is handed to m_taken, which the double-click and release cases then consult.
 */
#include "shell/DragRegions.h"

#include "shell/ItemKinds.h"
#include "shell/WindowHost.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>

namespace quelvaro::shell {

namespace {
Q_LOGGING_CATEGORY(lcShell, "quelvaro.shell")
constexpr char MarkProperty[] = "_quelvaro_dragMark";
} // namespace

void setDragMark(QQuickItem *item, DragMark mark)
{
    if (item)
        item->setProperty(MarkProperty, int(mark));
}

DragMark dragMarkOf(const QQuickItem *item)
{
    const QVariant v = item ? item->property(MarkProperty) : QVariant();
    // An item that was never marked, or a null item, reads as None.
    return v.isValid() ? DragMark(v.toInt()) : DragMark::None;
}

PressAction decidePress(Qt::MouseButton button, int clickCount, std::span<const PressLink> chain)
{
    // A third quick press counts 3 and starts nothing, because ClickCounter keeps counting past 2.
    if (button != Qt::LeftButton || clickCount < 1 || clickCount > 2)
        return PressAction::None;
    const PressAction drag = clickCount == 1 ? PressAction::Move : PressAction::ToggleMaximize;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        // Example: a plain Rectangle (None, not clickable) inside a header marked Subtree
        // continues and then drags. A Button (None, clickable) in the same header stops at index
        // 0, so the button gets its own click.
        switch (chain[i].mark) {
        case DragMark::None:
            if (chain[i].clickable)
                return PressAction::None;
            continue;
        case DragMark::Blocked:
            return PressAction::None;
        case DragMark::Subtree:
            return drag;
        case DragMark::Self:
            // Self holds only for the pressed item itself; if it is reached from a child, the
            // press was on that child.
            return i == 0 ? drag : PressAction::None;
        }
    }
    // The chain holds no mark, so the press goes to the view; an empty chain ends here too.
    return PressAction::None;
}

bool isClickable(const QQuickItem *item)
{
    if (!item)
        return false;
    // activeFocusOnTab also catches keyboard-reachable items whose class is absent from the
    // item-kind table.
    return item->activeFocusOnTab() || itemKindOf(item) != ItemKind::Passive;
}

QQuickItem *pressedItem(QQuickItem *root, QPointF scenePos)
{
    if (!root || !root->isVisible() || !root->isEnabled())
        return nullptr;
    QList<QQuickItem *> children = root->childItems();
    // Topmost first: higher z, then later siblings.
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
    // The sort is stable, so items with equal z keep their sibling order; walking it backwards
    // visits higher z first, then later siblings.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (QQuickItem *hit = pressedItem(*it, scenePos))
            return hit;
    // Items that take no pointer input (layers, overlays that let the pointer
    // through) are not pressed themselves; what lies beneath them is.
    const bool takesPresses = root->acceptedMouseButtons() != Qt::NoButton ||
                              dragMarkOf(root) != DragMark::None || isClickable(root);
    // Children are searched before this test, so a child lying outside its parent's bounds can
    // still be hit.
    return takesPresses && root->contains(root->mapFromScene(scenePos)) ? root : nullptr;
}

std::vector<PressLink> pressChain(const QQuickItem *pressed)
{
    std::vector<PressLink> chain;
    for (const QQuickItem *item = pressed; item; item = item->parentItem())
        chain.push_back({dragMarkOf(item), isClickable(item)});
    return chain;
}

int ClickCounter::press(Qt::MouseButton button, QPointF globalPos, quint64 timestampMs)
{
    const QStyleHints *hints = QGuiApplication::styleHints();
    const QPointF d = globalPos - m_pos;
    // The distance is the larger of the two axis offsets, measured against Qt's drag threshold.
    const bool near = std::max(std::abs(d.x()), std::abs(d.y())) <= hints->startDragDistance();
    // If the timestamp goes backwards, it counts as not soon instead of wrapping the unsigned
    // difference.
    const bool soon =
        timestampMs >= m_time && timestampMs - m_time <= quint64(hints->mouseDoubleClickInterval());
    // Example: with a 400 ms interval, two left presses 200 ms apart and 3 px apart return 1 and
    // then 2.
    m_count = (button == m_button && near && soon && m_count > 0) ? m_count + 1 : 1;
    m_button = button;
    m_pos = globalPos;
    m_time = timestampMs;
    return m_count;
}

DragRegionHandler::DragRegionHandler(QWindow &window, WindowHost &host, QObject *parent)
    : QObject(parent), m_window(window), m_host(host)
{
    window.installEventFilter(this);
}

bool DragRegionHandler::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // m_taken sees every press, taken or not, before the decision.
        m_taken.sync(*mouse);
        // The press is counted before the window check, so the count stays in step with every
        // press.
        const int count =
            m_clicks.press(mouse->button(), mouse->globalPosition(), mouse->timestamp());
        auto *quick = qobject_cast<QQuickWindow *>(&m_window);
        if (!quick)
            return false;
        const std::vector<PressLink> chain =
            pressChain(pressedItem(quick->contentItem(), mouse->scenePosition()));
        const PressAction action = decidePress(mouse->button(), count, chain);
        if (action == PressAction::None)
            return false;
        // A drag: the view sees neither this press nor its release.
        m_taken.take(mouse->button());
        QFuture<void> done =
            action == PressAction::Move ? m_host.beginMove() : m_host.toggleMaximize();
        // A failed operation is only logged; the press stays taken.
        done.onFailed(this, [](const WindowOpError &error) {
            qCWarning(lcShell).noquote() << "drag region:" << error.text();
        });
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        return m_taken.holds(*mouse);
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        return m_taken.takeRelease(*mouse);
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace quelvaro::shell
