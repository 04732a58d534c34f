#include "shell/platform/qt/QtPlatformWindow.h"

#include "shell/platform/PointerButtons.h"
#include "shell/platform/qt/ManagerBypass.h"
#include "shell/platform/qt/ResizeBand.h"
#include "shell/platform/qt/X11Stacking.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace quelvaro::shell {

QtPlatformWindow::QtPlatformWindow(QWindow &window) : m_window(window)
{
    // A manager that never lets go is given up on after a second.
    constexpr int PollMs = 20;
    constexpr qint64 GiveUpMs = 1000;
    m_release.setInterval(PollMs);
    QObject::connect(&m_release, &QTimer::timeout, &m_geometryWatch, [this] {
        if (!x11::atRoot(m_window) && !m_releaseSince.hasExpired(GiveUpMs))
            return;
        m_release.stop();
        showQuietly();
    });
    // Once the server has reported what was asked, the window's own
    // geometry is current again, also for a move the user makes next.
    const auto answered = [this] {
        if (m_askedAt.isValid() && m_window.geometry() == m_asked)
            m_askedAt.invalidate();
    };
    QObject::connect(&m_window, &QWindow::xChanged, &m_geometryWatch, answered);
    QObject::connect(&m_window, &QWindow::yChanged, &m_geometryWatch, answered);
    QObject::connect(&m_window, &QWindow::widthChanged, &m_geometryWatch, answered);
    QObject::connect(&m_window, &QWindow::heightChanged, &m_geometryWatch, answered);
}

void QtPlatformWindow::setTopmost(bool on)
{
    // The flag decides the state the window is shown with; setting it again
    // does nothing, so it cannot renew anything.
    if (m_window.flags().testFlag(Qt::WindowStaysOnTopHint) != on)
        m_window.setFlag(Qt::WindowStaysOnTopHint, on);
    BypassFacts facts;
    facts.topmost = on;
    facts.shown = m_window.isVisible() && !m_window.windowStates().testFlag(Qt::WindowMinimized);
    facts.focused = m_window.isActive();
    if (on && facts.shown) {
        facts.held = pointer::primaryHeld(m_window);
        facts.active = x11::activeWindow(m_window);
    }
    setBypassing(bypassManager(bypassing(), facts));
    // Nothing stacks a window the manager does not manage but the program.
    if (bypassing()) {
        m_window.raise();
        return;
    }
    // A window manager ignores a plain raise of a window that is not active,
    // so on X11 the state and the restack are asked of it directly.
    if (x11::requestAbove(m_window, on))
        return;
    if (on && m_window.isVisible())
        m_window.raise();
}

bool QtPlatformWindow::bypassing() const
{
    return m_window.flags().testFlag(Qt::BypassWindowManagerHint);
}

void QtPlatformWindow::setBypassing(bool on)
{
    if (bypassing() == on)
        return;
    m_release.stop();
    m_window.setFlag(Qt::BypassWindowManagerHint, on);
    if (!m_window.isVisible())
        return;
    // The server reads the flag when the window is mapped, so it is mapped
    // again. Leaving the manager, it must first have let go of the window:
    // mapped while still in the manager's frame, it would stay hidden there.
    m_window.setVisible(false);
    if (!on) {
        showQuietly();
        return;
    }
    m_releaseSince.start();
    m_release.start();
}

void QtPlatformWindow::showQuietly()
{
    m_window.setProperty("_q_showWithoutActivating", true);
    m_window.setVisible(true);
    m_window.setProperty("_q_showWithoutActivating", QVariant());
    if (bypassing())
        m_window.raise();
}

void QtPlatformWindow::minimize()
{
    // Only the window manager can minimize, so the window goes back to it first.
    setBypassing(false);
    m_window.showMinimized();
}

void QtPlatformWindow::activate()
{
    m_window.raise();
    m_window.requestActivate();
}

QPoint QtPlatformWindow::outerPosition() const
{
    // Qt keeps screen origins native and scales within the screen.
    const QScreen *screen = m_window.screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const QPointF inScreen = QPointF(m_window.framePosition() - origin) * scaleFactor();
    return origin + inScreen.toPoint();
}

QSize QtPlatformWindow::outerSize() const
{
    const QSizeF size = QSizeF(m_window.frameGeometry().size()) * scaleFactor();
    return QSize(qRound(size.width()), qRound(size.height()));
}

void QtPlatformWindow::setOuterPosition(QPoint physical)
{
    const QScreen *screen = m_window.screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const QPointF inScreen = QPointF(physical - origin) / scaleFactor();
    const QMargins frame = m_window.frameMargins();
    QRect geometry = startingGeometry();
    geometry.moveTopLeft(origin + inScreen.toPoint() + QPoint(frame.left(), frame.top()));
    askGeometry(geometry);
}

void QtPlatformWindow::setOuterSize(QSize physical)
{
    const QSizeF size = QSizeF(physical) / scaleFactor();
    QRect geometry = startingGeometry();
    geometry.setSize(QSize(qRound(size.width()), qRound(size.height())));
    askGeometry(geometry);
}

QRect QtPlatformWindow::startingGeometry() const
{
    // Long enough for any window manager's answer; short enough that a
    // geometry it changed is not asked again later.
    constexpr qint64 AnswerWithinMs = 1000;
    const bool pending = m_askedAt.isValid() && !m_askedAt.hasExpired(AnswerWithinMs);
    return pending ? m_asked : m_window.geometry();
}

void QtPlatformWindow::askGeometry(const QRect &geometry)
{
    m_asked = geometry;
    m_askedAt.start();
    m_window.setGeometry(geometry);
}

double QtPlatformWindow::scaleFactor() const
{
    return m_window.devicePixelRatio();
}

std::optional<MonitorInfo> QtPlatformWindow::primaryMonitor() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry().isEmpty())
        return std::nullopt;
    const double scale = screen->devicePixelRatio();
    const QSizeF size = QSizeF(screen->geometry().size()) * scale;
    return MonitorInfo{screen->geometry().topLeft(),
                       QSize(qRound(size.width()), qRound(size.height())), scale};
}

void QtPlatformWindow::installResizeBand()
{
    // No system metric for it here: the thickness a Windows sizing frame
    // has at 96 DPI, in logical pixels.
    new ResizeBand(m_window, QMarginsF(8, 8, 8, 8));
}

} // namespace quelvaro::shell
