#include "WindowActions.h"

#include "WindowHost.h"

namespace quelvaro {

WindowActions::WindowActions(WindowHost *host, QObject *parent) : QObject(parent), m_host(host) {}

void WindowActions::beginMove()
{
    if (m_host)
        m_host->beginMove();
}

void WindowActions::beginResize(const QString &edge)
{
    if (m_host)
        m_host->beginResize(edge);
}

void WindowActions::toggleMaximize()
{
    if (m_host)
        m_host->toggleMaximize();
}

void WindowActions::minimizeWindow()
{
    if (m_host)
        m_host->minimizeWindow();
}

void WindowActions::closeWindow()
{
    if (m_host)
        m_host->closeWindow();
}

} // namespace quelvaro
