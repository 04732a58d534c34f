#include "Program.h"

#include "AppIdentity.h"
#include "Assembly.h"
#include "Clock.h"
#include "PreferenceStore.h"
#include "Shell.h"
#include "StreamOutput.h"
#include "ToneCuePlayer.h"

#include <QGuiApplication>
#include <QQuickWindow>

namespace quelvaro::app {

int run(QGuiApplication &app, const QUrl &startPage)
{
    IniPreferenceStore store(
        IniPreferenceStore::defaultFilePath(QString::fromLatin1(identity::ApplicationId)));
    SystemClock clock;
    ToneCuePlayer cues(clock, &audio::StreamOutput::open);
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
