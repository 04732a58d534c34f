#pragma once

#include <QByteArray>

namespace quelvaro::shell {

// What the desktop session offers, as its environment tells it.
struct SessionEnvironment
{
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM: the user's own choice
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray x11Display;     // DISPLAY: an X server, XWayland on a Wayland session

    static SessionEnvironment current();
};

// The platform plugin to ask Qt for, or empty to leave Qt its own choice.
// A Wayland client can neither keep itself on top nor place itself, so on a
// Wayland session with XWayland the window runs on xcb, unless the user has
// named a platform.
QByteArray platformOverride(const SessionEnvironment &session);

} // namespace quelvaro::shell
