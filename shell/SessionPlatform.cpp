/*
 * Reads the display environment and chooses xcb only on a Wayland session that also has an X
 * display and no platform named by the user.
 */
#include "shell/SessionPlatform.h"

#include <QtGlobal>

namespace quelvaro::shell {

SessionEnvironment SessionEnvironment::current()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), qgetenv("WAYLAND_DISPLAY"),
            qgetenv("DISPLAY")};
}

QByteArray platformOverride(const SessionEnvironment &session)
{
    // Qt itself treats an empty QT_QPA_PLATFORM as unset.
    if (!session.qpaPlatform.isEmpty())
        return {};
    // Either sign counts as Wayland, since XDG_SESSION_TYPE may be unset while WAYLAND_DISPLAY is
    // set.
    const bool wayland = session.sessionType == "wayland" || !session.waylandDisplay.isEmpty();
    if (!wayland || session.x11Display.isEmpty())
        return {};
    return QByteArrayLiteral("xcb");
}

} // namespace quelvaro::shell
