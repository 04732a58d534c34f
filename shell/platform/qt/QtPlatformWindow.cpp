#include "platform/qt/QtPlatformWindow.h"

#include "platform/qt/ResizeBand.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace quelvaro {

void QtPlatformWindow::setTopmost(bool on)
{
    // Setting a flag that is already set does nothing, so renewal is a raise.
    if (m_window.flags().testFlag(Qt::WindowStaysOnTopHint) != on)
        m_window.setFlag(Qt::WindowStaysOnTopHint, on);
    if (on && m_window.isVisible())
        m_window.raise();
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
    m_window.setFramePosition(origin + inScreen.toPoint());
}

void QtPlatformWindow::setOuterSize(QSize physical)
{
    const QSizeF size = QSizeF(physical) / scaleFactor();
    m_window.resize(qRound(size.width()), qRound(size.height()));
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

} // namespace quelvaro
