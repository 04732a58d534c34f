#include "SystemDrag.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace quelvaro {

namespace {

// Moves or resizes the window by hand while the primary button is down.
class PointerFollower final : public QObject
{
public:
    PointerFollower(QWindow &window, Qt::Edges edges)
        : QObject(&window), m_window(&window), m_edges(edges),
          m_start(QCursor::pos(&*window.screen())), m_geometry(window.geometry())
    {
        qGuiApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_window) {
            deleteLater();
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!mouse->buttons().testFlag(Qt::LeftButton)) {
                finish();
                return false;
            }
            follow(mouse->globalPosition().toPoint() - m_start);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            finish();
            return true;
        }
        return false;
    }

private:
    void follow(QPoint delta)
    {
        if (!m_edges) {
            m_window->setPosition(m_geometry.topLeft() + delta);
            return;
        }
        const QSize min = m_window->minimumSize();
        QRect g = m_geometry;
        if (m_edges & Qt::LeftEdge)
            g.setLeft(qMin(g.left() + delta.x(), g.right() + 1 - min.width()));
        if (m_edges & Qt::RightEdge)
            g.setRight(qMax(g.right() + delta.x(), g.left() + min.width() - 1));
        if (m_edges & Qt::TopEdge)
            g.setTop(qMin(g.top() + delta.y(), g.bottom() + 1 - min.height()));
        if (m_edges & Qt::BottomEdge)
            g.setBottom(qMax(g.bottom() + delta.y(), g.top() + min.height() - 1));
        m_window->setGeometry(g);
    }

    void finish()
    {
        qGuiApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWindow> m_window;
    Qt::Edges m_edges;
    QPoint m_start;
    QRect m_geometry;
};

bool primaryDown()
{
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

} // namespace

// Without the primary button down there is nothing to follow, and a window
// manager asked to move anyway would hold the pointer until the next click.
void startMove(QWindow &window)
{
    if (primaryDown() && !window.startSystemMove())
        new PointerFollower(window, {});
}

void startResize(QWindow &window, Qt::Edges edges)
{
    if (primaryDown() && !window.startSystemResize(edges))
        new PointerFollower(window, edges);
}

} // namespace quelvaro
