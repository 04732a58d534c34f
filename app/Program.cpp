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

    // The icon only once the face is on screen: it is not needed for the
    // first frame. The sound output opens then too, on its own thread: a new
    // stream can take the sound server a second or more to start playing,
    // and opened only by Start it would be too late for the first tick,
    // 0.6 s later. It rests until a cue is near.
    QObject::connect(
        assembly.window(), &QQuickWindow::frameSwapped, &app,
        [&app, &cues] {
            shell::setApplicationIcon(app);
            cues.ensureAudio();
        },
        Qt::SingleShotConnection);

    return app.exec();
}

} // namespace quelvaro::app
