#include "platform/qt/ResizeBand.h"

#include "SystemDrag.h"

#include <QMouseEvent>
#include <QWindow>

namespace quelvaro {

Qt::Edges bandEdgesAt(QSizeF size, QPointF p, QMarginsF t)
{
    if (p.x() < 0 || p.y() < 0 || p.x() >= size.width() || p.y() >= size.height())
        return {};
    Qt::Edges edges;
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
    window.installEventFilter(this);
}

Qt::Edges ResizeBand::edgesAt(QPointF point) const
{
    if (m_window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return {};
    return bandEdgesAt(m_window.size(), point, m_thickness);
}

void ResizeBand::showCursor(Qt::Edges edges)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical)
        shape = (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
                    ? Qt::SizeFDiagCursor
                    : Qt::SizeBDiagCursor;
    else
        shape = horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    m_window.setCursor(shape);
    m_cursorShown = true;
}

bool ResizeBand::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A system resize takes the release away from us.
        m_taken.sync(*mouse);
        if (m_taken.any())
            return true;
        const Qt::Edges edges = mouse->buttons() ? Qt::Edges() : edgesAt(mouse->position());
        if (edges) {
            showCursor(edges);
            return true;
        }
        if (m_cursorShown) {
            m_window.unsetCursor();
            m_cursorShown = false;
        }
        return false;
    }
    case QEvent::Leave:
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
        m_taken.take(mouse->button());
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

} // namespace quelvaro
