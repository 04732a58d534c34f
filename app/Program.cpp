#include "app/Program.h"

#include "audio/StreamOutput.h"
#include "audio/ToneCuePlayer.h"
#include "prefs/PreferenceStore.h"
#include "shell/AppIdentity.h"
#include "shell/Shell.h"
#include "shell/WindowHost.h"
#include "timer/Clock.h"
#include "view/Overlay.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>

namespace quelvaro::app {

int run(QGuiApplication &app, const QUrl &startPage)
{
    std::unique_ptr<QQuickWindow> window = shell::createMainWindow();
    if (!window)
        return shell::reportStartupFailure(QStringLiteral("the main window cannot be created"));
    shell::WindowHost host(*window);

    prefs::IniPreferenceStore store(prefs::IniPreferenceStore::defaultFilePath(
        QString::fromLatin1(shell::identity::ApplicationId)));
    timer::SystemClock clock;
    audio::ToneCuePlayer cues(clock, &audio::StreamOutput::open);
    view::Overlay overlay({&host, clock, cues, store});

    // Declared after everything the view uses, so it goes first.
    QQmlEngine engine;
    QQmlEngine::setObjectOwnership(&overlay, QQmlEngine::CppOwnership);
    shell::LoadedView view = shell::loadView(
        engine, *window, startPage, {{QStringLiteral("overlay"), QVariant::fromValue(&overlay)}});
    if (!view.root) {
        window->hide();
        return shell::reportStartupFailure(view.error);
    }

    // The icon only once the face is on screen: it is not needed for the first frame.
    QObject::connect(
        window.get(), &QQuickWindow::frameSwapped, &app, [&app] { shell::setApplicationIcon(app); },
        Qt::SingleShotConnection);

    const int status = app.exec();
    // The view goes before the window it lives in.
    view.root.reset();
    return status;
}

} // namespace quelvaro::app
