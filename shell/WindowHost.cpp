#include "WindowHost.h"

#include <QWindow>

namespace quelvaro {

WindowHost::WindowHost(QWindow &window, QObject *parent) : QObject(parent), m_window(window) {}

void WindowHost::showWindow()
{
    m_window.show();
}

void WindowHost::focusWindow()
{
    if (!m_window.isVisible() || m_window.windowStates().testFlag(Qt::WindowMinimized))
        return;
    m_window.raise();
    m_window.requestActivate();
}

void WindowHost::beginMove()
{
    m_window.startSystemMove();
}

void WindowHost::beginResize(const QString &edge)
{
    Qt::Edges edges;
    if (edge.contains(QLatin1String("North")))
        edges |= Qt::TopEdge;
    if (edge.contains(QLatin1String("South")))
        edges |= Qt::BottomEdge;
    if (edge.contains(QLatin1String("East")))
        edges |= Qt::RightEdge;
    if (edge.contains(QLatin1String("West")))
        edges |= Qt::LeftEdge;
    if (edges)
        m_window.startSystemResize(edges);
}

void WindowHost::toggleMaximize()
{
    if (m_window.windowStates().testFlag(Qt::WindowMaximized))
        m_window.showNormal();
    else
        m_window.showMaximized();
}

void WindowHost::minimizeWindow()
{
    m_window.showMinimized();
}

void WindowHost::closeWindow()
{
    m_window.close();
}

} // namespace quelvaro
