#include "shell/HostWindowOps.h"

#include "shell/ScreenFit.h"
#include "shell/SystemDrag.h"
#include "shell/platform/PlatformWindow.h"

#include <QGuiApplication>
#include <QPromise>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace quelvaro::shell {

namespace {
int physical(double logical, double scale)
{
    return int(std::lround(logical * scale));
}

// Finished once the window's geometry has stopped changing, or after a
// limit: a window manager may answer a state change in more than one step,
// or not at all.
QFuture<void> geometrySettled(QWindow &window)
{
    constexpr int QuietMs = 50;
    constexpr int LimitMs = 1000;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto *watch = new QObject(&window);
    auto *quiet = new QTimer(watch);
    quiet->setSingleShot(true);
    quiet->setInterval(QuietMs);
    const auto finish = [promise, watch] {
        if (promise->future().isFinished())
            return;
        promise->finish();
        watch->deleteLater();
    };
    QObject::connect(quiet, &QTimer::timeout, watch, finish);
    QTimer::singleShot(LimitMs, watch, finish);
    const auto changed = [quiet] { quiet->start(); };
    QObject::connect(&window, &QWindow::xChanged, quiet, changed);
    QObject::connect(&window, &QWindow::yChanged, quiet, changed);
    QObject::connect(&window, &QWindow::widthChanged, quiet, changed);
    QObject::connect(&window, &QWindow::heightChanged, quiet, changed);
    return promise->future();
}
} // namespace

void HostWindowOps::setTopmost(bool on)
{
    m_platform.setTopmost(on);
}

void HostWindowOps::beginMove()
{
    startMove(m_window);
}

void HostWindowOps::beginResize(ResizeEdge edge)
{
    startResize(m_window, toQtEdges(edge));
}

void HostWindowOps::toggleMaximize()
{
    setMaximized(!isMaximized());
}

bool HostWindowOps::isMaximized()
{
    return m_window.windowStates().testFlag(Qt::WindowMaximized);
}

void HostWindowOps::setMaximized(bool on)
{
    // Not resizable: a fixed size cannot be maximized either.
    if (isMaximized() == on || m_window.minimumSize() == m_window.maximumSize())
        return;
    // Watched from before the request: on some systems the new geometry
    // arrives while it is made.
    m_settled = geometrySettled(m_window);
    if (on)
        m_window.showMaximized();
    else
        m_window.showNormal();
}

void HostWindowOps::minimizeWindow()
{
    m_platform.minimize();
}

void HostWindowOps::closeWindow()
{
    m_window.close();
}

void HostWindowOps::showWindow()
{
    // Shown as it was: a minimized or maximized window stays so.
    if (!m_window.isVisible())
        m_window.setVisible(true);
}

void HostWindowOps::focusWindow()
{
    if (!m_window.isVisible() || m_window.windowStates().testFlag(Qt::WindowMinimized))
        return;
    if (m_window.isActive())
        return;
    m_platform.activate();
}

void HostWindowOps::setLogicalSize(double width, double height)
{
    const double scale = m_platform.scaleFactor();
    m_askedSize = QSize(physical(width, scale), physical(height, scale));
    m_platform.setOuterSize(*m_askedSize);
}

void HostWindowOps::setLogicalMinSize(double width, double height)
{
    // Qt holds the minimum in its own logical pixels; round up so the
    // window never gets smaller than asked.
    const double toQt = m_platform.scaleFactor() / m_window.devicePixelRatio();
    m_window.setMinimumSize(
        QSize(int(std::ceil(width * toQt - 1e-9)), int(std::ceil(height * toQt - 1e-9))));
}

void HostWindowOps::setLogicalPosition(double x, double y)
{
    const double scale = m_platform.scaleFactor();
    const QPoint to(physical(x, scale), physical(y, scale));
    // Never to a place mostly off every screen, such as bounds saved before
    // a screen went away. The size asked just before may not be the
    // window's yet.
    const QSize size = m_askedSize.value_or(m_platform.outerSize());
    m_askedSize.reset();
    m_platform.setOuterPosition(keptOnScreen(QRect(to, size), physicalScreens()).value_or(to));
}

QPoint HostWindowOps::getOuterPosition()
{
    return m_platform.outerPosition();
}

QSize HostWindowOps::getOuterSize()
{
    return m_platform.outerSize();
}

double HostWindowOps::getScaleFactor()
{
    return m_platform.scaleFactor();
}

std::optional<MonitorInfo> HostWindowOps::getPrimaryMonitor()
{
    return m_platform.primaryMonitor();
}

} // namespace quelvaro::shell
