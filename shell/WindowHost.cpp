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

} // namespace quelvaro
