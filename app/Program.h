#pragma once

#include <QUrl>

class QGuiApplication;

namespace quelvaro::app {

// The program put together in one place: the main window and its host, the
// settings store, the clock, the cue player, the view's state and the QML
// engine showing `startPage`. Runs the event loop; returns 0 once the window
// is closed, or 101 with a diagnostic on standard error when start-up fails
// (no window is shown then).
int run(QGuiApplication &app, const QUrl &startPage);

} // namespace quelvaro::app
