#include "shell/SystemDrag.h"

#include "shell/platform/PointerButtons.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace quelvaro::shell {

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

// Watches for the primary release after a system move or resize has been
// asked for. Normally the system's move loop takes that release; when it
// reaches the window instead, the button went up before the system took the
// pointer, and its loop would wait for a release that already happened, with
// the window stuck to the pointer. So it is ended here.
class LostReleaseWatch final : public QObject
{
public:
    explicit LostReleaseWatch(QWindow &window) : QObject(&window), m_window(window)
    {
        qGuiApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                pointer::cancelSystemMoveResize(m_window);
                finish();
            }
            break;
        case QEvent::MouseButtonPress:
            finish();
            break;
        case QEvent::MouseMove:
            // The system's loop has ended and given the pointer back.
            if (!static_cast<QMouseEvent *>(event)->buttons().testFlag(Qt::LeftButton))
                finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void finish()
    {
        qGuiApp->removeEventFilter(this);
        deleteLater();
    }

    QWindow &m_window;
};

// None for a maximized window: a move is refused by window managers (Qt
// would then wait for it, eating presses) and a resize leaves the window
// half maximized. None without the primary button really held: a window
// manager asked anyway would hold the pointer until the next click.
bool mayStart(QWindow &window)
{
    if (window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return false;
    return pointer::primaryHeld(window);
}

// A window the manager does not manage is moved by nobody else.
bool managed(const QWindow &window)
{
    return !window.flags().testFlag(Qt::BypassWindowManagerHint);
}

} // namespace

void startMove(QWindow &window)
{
    if (!mayStart(window))
        return;
    if (managed(window) && window.startSystemMove())
        new LostReleaseWatch(window);
    else
        new PointerFollower(window, {});
}

void startResize(QWindow &window, Qt::Edges edges)
{
    if (!mayStart(window))
        return;
    if (managed(window) && window.startSystemResize(edges))
        new LostReleaseWatch(window);
    else
        new PointerFollower(window, edges);
}

} // namespace quelvaro::shell
