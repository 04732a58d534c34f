#pragma once

#include <QUrl>

class QGuiApplication;

namespace quelvaro::app {

// The program: the settings file's store, the system clock and the cue
// player on the sound output, handed to the Assembly that builds the rest and
// shows `startPage`. Runs the event loop; returns 0 once the window is
// closed, or 101 with a diagnostic on standard error when start-up fails (no
// window is shown then).
int run(QGuiApplication &app, const QUrl &startPage);

} // namespace quelvaro::app
