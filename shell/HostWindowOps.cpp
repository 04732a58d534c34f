#include "HostWindowOps.h"

#include "SystemDrag.h"
#include "platform/PlatformWindow.h"

#include <QGuiApplication>
#include <QWindow>

#include <cmath>

namespace quelvaro {

namespace {
int physical(double logical, double scale)
{
    return int(std::lround(logical * scale));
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
    // Not resizable: a fixed size cannot be maximized either.
    if (m_window.minimumSize() == m_window.maximumSize())
        return;
    if (m_window.windowStates().testFlag(Qt::WindowMaximized))
        m_window.showNormal();
    else
        m_window.showMaximized();
}

void HostWindowOps::minimizeWindow()
{
    m_window.showMinimized();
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
    m_platform.setOuterSize(QSize(physical(width, scale), physical(height, scale)));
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
    m_platform.setOuterPosition(QPoint(physical(x, scale), physical(y, scale)));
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

} // namespace quelvaro
