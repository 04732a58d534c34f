// Diagnostics where Qt's own output serves: standard error, or the journal.
#include "shell/platform/Diagnostics.h"

namespace quelvaro::shell {

QtMessageHandler diagnosticsHandler()
{
    return nullptr;
}

void showStartupFailure(const QString &, bool)
{
    // Started from a desktop, the line goes to the session's log.
}

} // namespace quelvaro::shell
