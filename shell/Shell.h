#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QGuiApplication;
class QQmlEngine;
class QQuickWindow;

namespace quelvaro::shell {

inline constexpr int StartupFailureExitCode = 101;

// Process-wide platform and rendering set-up; call before the application object exists.
void prepareProcess();

// Names the application and its main thread.
void configureApplication(QGuiApplication &app);

// The application's icon in every size; decoding it costs start-up time, so
// the program sets it once its first frame is shown.
void setApplicationIcon(QGuiApplication &app);

// The main window from the fixed configuration: hidden, frameless,
// transparent, topmost, 380 x 220 with a 110 x 56 minimum.
std::unique_ptr<QQuickWindow> createMainWindow();

// Loads the start page into the window's content, its root given
// `initialProperties` before it completes. On failure `root` is null and
// `error` names what went wrong.
struct LoadedView
{
    std::unique_ptr<QObject> root;
    QString error;
};
LoadedView loadView(QQmlEngine &engine, QQuickWindow &window, const QUrl &startPage,
                    const QVariantMap &initialProperties = {});

// Reports a failed start-up on standard error, and to a user who cannot see
// that in a way of the system's (`shownAlready`: the system did); returns the
// exit code for it.
int reportStartupFailure(const QString &what, bool shownAlready = false);

// Sends the program's diagnostic lines where this system's users and tools
// read them, those of its own categories without the category's name.
// First thing in main(), before other message handlers.
void installDiagnostics();

// Qt ends the process itself when its platform cannot start (no display, a
// platform plugin that does not load): a fatal error inside the
// application's constructor, which aborts, and on Windows shows a dialog
// first. While this trap lives, a fatal error ends the process the
// program's own way: the start-up failure line and status 101.
class StartupFailureTrap
{
public:
    StartupFailureTrap();
    ~StartupFailureTrap();
    StartupFailureTrap(const StartupFailureTrap &) = delete;
    StartupFailureTrap &operator=(const StartupFailureTrap &) = delete;
};

} // namespace quelvaro::shell
