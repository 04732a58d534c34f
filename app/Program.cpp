#include "Program.h"

#include "AppIdentity.h"
#include "Clock.h"
#include "Overlay.h"
#include "PreferenceStore.h"
#include "Shell.h"
#include "SinkAudioOutput.h"
#include "ToneCuePlayer.h"
#include "WindowHost.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>

namespace quelvaro::app {

int run(QGuiApplication &app, const QUrl &startPage)
{
    std::unique_ptr<QQuickWindow> window = shell::createMainWindow();
    if (!window)
        return shell::reportStartupFailure(QStringLiteral("the main window cannot be created"));
    WindowHost host(*window);

    IniPreferenceStore store(
        IniPreferenceStore::defaultFilePath(QString::fromLatin1(identity::ApplicationId)));
    SystemClock clock;
    ToneCuePlayer cues(&SinkAudioOutput::open);
    Overlay overlay({&host, clock, cues, store});

    // Declared after everything the view uses, so it goes first.
    QQmlEngine engine;
    QQmlEngine::setObjectOwnership(&overlay, QQmlEngine::CppOwnership);
    shell::LoadedView view = shell::loadView(
        engine, *window, startPage, {{QStringLiteral("overlay"), QVariant::fromValue(&overlay)}});
    if (!view.root) {
        window->hide();
        return shell::reportStartupFailure(view.error);
    }

    const int status = app.exec();
    // The view goes before the window it lives in.
    view.root.reset();
    return status;
}

} // namespace quelvaro::app
