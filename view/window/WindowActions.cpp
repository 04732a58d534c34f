#include "window/WindowActions.h"

#include "WindowHost.h"
#include "window/WinCall.h"

namespace quelvaro {

WindowActions::WindowActions(WindowHost *host, QObject *parent) : QObject(parent), m_host(host) {}

void WindowActions::beginMove()
{
    emit requested(QStringLiteral("beginMove"), {});
    winCall(m_host, this, [](WindowHost &h) { return h.beginMove(); });
}

void WindowActions::beginResize(const QString &edge)
{
    emit requested(QStringLiteral("beginResize"), edge);
    winCall(m_host, this, [edge](WindowHost &h) { return h.beginResize(edge); });
}

void WindowActions::toggleMaximize()
{
    emit requested(QStringLiteral("toggleMaximize"), {});
    winCall(m_host, this, [](WindowHost &h) { return h.toggleMaximize(); });
}

void WindowActions::minimizeWindow()
{
    emit requested(QStringLiteral("minimizeWindow"), {});
    winCall(m_host, this, [](WindowHost &h) { return h.minimizeWindow(); });
}

void WindowActions::closeWindow()
{
    emit requested(QStringLiteral("closeWindow"), {});
    winCall(m_host, this, [](WindowHost &h) { return h.closeWindow(); });
}

void WindowActions::openSettingsView() {}

void WindowActions::closeSettingsView() {}

} // namespace quelvaro
