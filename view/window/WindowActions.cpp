/*
 * Emits requested for each control request and then forwards it to the host through winCall, so
 * the signal fires with or without a host. Opening the settings sheet focuses the window and
 * starts the SettingsViewSize sequence. placeAndShow chains placing, showing and focusing so that
 * each step waits for the one before.
 */
#include "view/window/WindowActions.h"

#include "shell/WindowHost.h"
#include "view/window/Placement.h"
#include "view/window/WinCall.h"

namespace quelvaro::view {

WindowActions::WindowActions(shell::WindowHost *host, QObject *parent)
    : QObject(parent), m_host(host), m_sticky(host, this), m_settingsView(host, this)
{
}

void WindowActions::beginMove()
{
    emit requested(QStringLiteral("beginMove"), {});
    winCall(m_host, this, [](shell::WindowHost &h) { return h.beginMove(); });
}

void WindowActions::beginResize(const QString &edge)
{
    emit requested(QStringLiteral("beginResize"), edge);
    winCall(m_host, this, [edge](shell::WindowHost &h) { return h.beginResize(edge); });
}

void WindowActions::toggleMaximize()
{
    emit requested(QStringLiteral("toggleMaximize"), {});
    winCall(m_host, this, [](shell::WindowHost &h) { return h.toggleMaximize(); });
}

void WindowActions::minimizeWindow()
{
    emit requested(QStringLiteral("minimizeWindow"), {});
    winCall(m_host, this, [](shell::WindowHost &h) { return h.minimizeWindow(); });
}

void WindowActions::closeWindow()
{
    emit requested(QStringLiteral("closeWindow"), {});
    winCall(m_host, this, [](shell::WindowHost &h) { return h.closeWindow(); });
}

void WindowActions::openSettingsView()
{
    // The focus request is not awaited; the enlarge sequence starts at once beside it.
    winCall(m_host, this, [](shell::WindowHost &h) { return h.focusWindow(); });
    m_settingsView.open();
}

void WindowActions::placeAndShow()
{
    // Without a host no step runs, not even the show.
    if (!m_host)
        return;
    // Three guarded calls: a failed query or move still shows and focuses.
    auto placed = winCall(m_host, this, [](shell::WindowHost &h) {
        // A missing primary monitor completes at once, and the window keeps its position.
        return andThen(h.getPrimaryMonitor(),
                       [&h](const std::optional<shell::MonitorInfo> &primary) {
                           if (!primary)
                               return QtFuture::makeReadyFuture(); // stays where it was made
                           const QPointF at = placement::startPosition(*primary);
                           return h.setLogicalPosition(at.x(), at.y());
                       });
    });
    // placed is already guarded by winCall, so it completes even when the query or the move
    // failed, and showing still follows.
    auto shown = placed
                     .then(this,
                           [this] {
                               // This returns a future of a future; unwrap flattens it so that
                               // focusing waits for the show itself.
                               return winCall(m_host, this,
                                              [](shell::WindowHost &h) { return h.showWindow(); });
                           })
                     .unwrap();
    // Focus comes last, once the window is shown, whatever the show's outcome.
    shown.then(this, [this] {
        winCall(m_host, this, [](shell::WindowHost &h) { return h.focusWindow(); });
    });
}

} // namespace quelvaro::view
