#pragma once

#include <QString>
#include <QtGlobal>

namespace quelvaro::shell {

// Where the program's diagnostic lines go on this system. One implementation
// per system, chosen with the platform layer.

// The message handler that writes them, or null where Qt's own serves.
QtMessageHandler diagnosticsHandler();

// Shows a start-up failure to a user who cannot see the diagnostic output,
// where the system has such users (a Windows program started from the
// desktop has no console); `shownAlready`: the system itself showed it.
void showStartupFailure(const QString &line, bool shownAlready);

} // namespace quelvaro::shell
