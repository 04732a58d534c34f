#include "app/Program.h"

#include "app/Assembly.h"
#include "audio/StreamOutput.h"
#include "audio/ToneCuePlayer.h"
#include "prefs/PreferenceStore.h"
#include "shell/AppIdentity.h"
#include "shell/Shell.h"
#include "timer/Clock.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace quelvaro::app {

int run(QGuiApplication &app, const QUrl &startPage)
{
    prefs::IniPreferenceStore store(prefs::IniPreferenceStore::defaultFilePath(
        QString::fromLatin1(shell::identity::ApplicationId)));
    timer::SystemClock clock;
    audio::ToneCuePlayer cues(clock, &audio::StreamOutput::open);
    // Declared after what it is given, so it goes first.
    Assembly assembly({clock, cues, store});
    if (!assembly.start(startPage))
        return shell::reportStartupFailure(assembly.error());

    // The icon only once the face is on screen: it is not needed for the first frame.
    QObject::connect(
        assembly.window(), &QQuickWindow::frameSwapped, &app,
        [&app] { shell::setApplicationIcon(app); }, Qt::SingleShotConnection);

    return app.exec();
}

} // namespace quelvaro::app
