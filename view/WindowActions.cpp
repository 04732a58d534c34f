/*
 * Each action first emits `requested` with its name and argument: the edge for a resize, an empty
 * value otherwise. It then forwards the call to the host if one is set. Without a host, only the
 * signal is emitted, so listeners still learn of the request.
 */
#include "WindowActions.h"

#include "WindowHost.h"

namespace quelvaro {

WindowActions::WindowActions(WindowHost *host, QObject *parent) : QObject(parent), m_host(host) {}

void WindowActions::beginMove()
{
    emit requested(QStringLiteral("beginMove"), {});
    if (m_host)
        m_host->beginMove();
}

void WindowActions::beginResize(const QString &edge)
{
    emit requested(QStringLiteral("beginResize"), edge);
    if (m_host)
        m_host->beginResize(edge);
}

void WindowActions::toggleMaximize()
{
    emit requested(QStringLiteral("toggleMaximize"), {});
    if (m_host)
        m_host->toggleMaximize();
}

void WindowActions::minimizeWindow()
{
    emit requested(QStringLiteral("minimizeWindow"), {});
    if (m_host)
        m_host->minimizeWindow();
}

void WindowActions::closeWindow()
{
    emit requested(QStringLiteral("closeWindow"), {});
    if (m_host)
        m_host->closeWindow();
}

} // namespace quelvaro
