/*
 * Keeps a resize band along the window's edges through an application-wide event filter that acts
 * only on the one window's events. Moves over the band show a resize cursor and send the view one
 * synthetic Leave; presses there are swallowed, and a primary press hands the resize to the
 * system. m_taken follows the presses the band took, so their releases are swallowed too.
 */
#include "shell/platform/qt/ResizeBand.h"

#include "shell/SystemDrag.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace quelvaro::shell {

Qt::Edges bandEdgesAt(QSizeF size, QPointF p, QMarginsF t)
{
    if (p.x() < 0 || p.y() < 0 || p.x() >= size.width() || p.y() >= size.height())
        return {};
    Qt::Edges edges;
    // Left is tested before right and top before bottom: with width 10 and 8 on each side, x 5
    // lies in both bands and counts as left only.
    if (p.x() < t.left())
        edges |= Qt::LeftEdge;
    else if (p.x() >= size.width() - t.right())
        edges |= Qt::RightEdge;
    if (p.y() < t.top())
        edges |= Qt::TopEdge;
    else if (p.y() >= size.height() - t.bottom())
        edges |= Qt::BottomEdge;
    return edges;
}

ResizeBand::ResizeBand(QWindow &window, QMarginsF thickness)
    : QObject(&window), m_window(window), m_thickness(thickness)
{
    // On the application, not the window: filters installed on the window
    // later (Qt Quick Controls' popup overlay among them) would run first
    // and hand presses on the band to the view.
    qGuiApp->installEventFilter(this);
}

ResizeBand::~ResizeBand()
{
    qGuiApp->removeEventFilter(this);
}

Qt::Edges ResizeBand::edgesAt(QPointF point) const
{
    // Maximized or full screen, there are no edges to drag.
    if (m_window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return {};
    return bandEdgesAt(m_window.size(), point, m_thickness);
}

void ResizeBand::showCursor(Qt::Edges edges)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    // Top-left and bottom-right share one diagonal, the other two corners the other; a single edge
    // gets the horizontal or vertical arrows.
    if (horizontal && vertical)
        shape = (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
                    ? Qt::SizeFDiagCursor
                    : Qt::SizeBDiagCursor;
    else
        shape = horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    m_window.setCursor(shape);
    m_cursorShown = true;
}

void ResizeBand::enterBand()
{
    if (m_inBand)
        return;
    m_inBand = true;
    // The band lies above the view: whatever the view shows as hovered
    // (a button, its tooltip) is left, as when the pointer leaves the window.
    QEvent leave(QEvent::Leave);
    // The filter sees this Leave too; the flag keeps it from being taken for the pointer really
    // leaving.
    m_sendingLeave = true;
    QCoreApplication::sendEvent(&m_window, &leave);
    m_sendingLeave = false;
}

bool ResizeBand::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A system resize takes the release away from us.
        m_taken.sync(*mouse);
        // While m_taken reports a taken press, moves are swallowed as well.
        if (m_taken.any())
            return true;
        // With any button down the band is not looked for, so a drag begun in the view crosses the
        // edge without a resize cursor.
        const Qt::Edges edges = mouse->buttons() ? Qt::Edges() : edgesAt(mouse->position());
        if (edges) {
            enterBand();
            showCursor(edges);
            return true;
        }
        m_inBand = false;
        // The cursor is reset only if the band set one, so ordinary moves in the view do not keep
        // clearing it.
        if (m_cursorShown) {
            m_window.unsetCursor();
            m_cursorShown = false;
        }
        return false;
    }
    case QEvent::Leave:
        if (m_sendingLeave)
            return false;
        m_inBand = false;
        if (m_cursorShown) {
            m_window.unsetCursor();
            m_cursorShown = false;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_taken.sync(*mouse);
        const Qt::Edges edges = edgesAt(mouse->position());
        if (!edges)
            return false;
        enterBand();
        m_taken.take(mouse->button());
        // Double clicks on the band are only swallowed; a resize starts from a primary single
        // press alone.
        if (mouse->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress)
            startResize(m_window, edges);
        return true;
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
