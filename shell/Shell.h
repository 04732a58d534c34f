#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QGuiApplication;
class QQmlEngine;
class QQuickWindow;

namespace quelvaro {

class WindowHost;

namespace shell {

inline constexpr int StartupFailureExitCode = 101;

// Process-wide identity and rendering set-up; call before the application object exists.
void prepareProcess();

// Names the application and its main thread.
void configureApplication(QGuiApplication &app);

// The main window from the fixed configuration: hidden, frameless,
// transparent, topmost, 380 x 220 with a 110 x 56 minimum.
std::unique_ptr<QQuickWindow> createMainWindow();

// Loads the start page into the window's content. On failure `root` is null
// and `error` names what went wrong.
struct LoadedView
{
    std::unique_ptr<QObject> root;
    QString error;
};
LoadedView loadView(QQmlEngine &engine, QQuickWindow &window, const QUrl &startPage);

// Installs the view bridge (the window host) into the view before its code runs.
using BridgeInstaller = std::function<void(WindowHost *)>;

// Creates the window, installs the bridge, loads the start page into it and
// runs the event loop. Returns 0 once the window is closed, or 101 with a
// diagnostic on standard error when start-up fails; no window is shown then.
int run(QGuiApplication &app, const QUrl &startPage, const BridgeInstaller &installBridge);

} // namespace shell
} // namespace quelvaro
