// Frames drawn and CPU time of the real face over fixed stretches of
// counting: above the warning zone, inside it (the colour fades on every
// tick) and in overtime (the pulse). Run under a display, once per renderer:
//   QT_QUICK_BACKEND=rhi scripts/with-desktop build/dev/bench/bench_face
//   QT_QUICK_BACKEND=software scripts/with-desktop build/dev/bench/bench_face
#include "app/Assembly.h"
#include "audio/StreamOutput.h"
#include "audio/ToneCuePlayer.h"
#include "bench/Stretch.h"
#include "prefs/PreferenceStore.h"
#include "prefs/Preferences.h"
#include "shell/AppIdentity.h"
#include "timer/Clock.h"
#include "timer/Countdown.h"
#include "view/Overlay.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::audio;
using namespace quelvaro::prefs;
using namespace quelvaro::shell;
using namespace quelvaro::timer;
using namespace quelvaro::view;

int main(int argc, char *argv[])
{
    shell::prepareProcess();
    QGuiApplication app(argc, argv);
    IniPreferenceStore store(
        IniPreferenceStore::defaultFilePath(QString::fromLatin1(identity::ApplicationId)));
    SystemClock clock;
    ToneCuePlayer cues(clock, &audio::StreamOutput::open);
    // No host: shown here, where it was made.
    app::Assembly assembly({clock, cues, store, false});
    if (!assembly.start(Overlay::startPage())) {
        std::fprintf(stderr, "%s\n", qPrintable(assembly.error()));
        return 1;
    }
    QQuickWindow *window = assembly.window();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    Countdown *cd = assembly.overlay().countdown();
    Preferences *prefs = assembly.overlay().prefs();
    auto *time = assembly.root()->findChild<QQuickItem *>(QStringLiteral("time"));

    bench::FrameCount frameCount(window);
    int &frames = frameCount.frames;

    const auto api = window->rendererInterface()->graphicsApi();
    std::printf("renderer: %s\n",
                api == QSGRendererInterface::Software ? "software" : "OpenGL (RHI)");
    std::printf("%-16s %8s %10s %12s %10s\n", "phase", "frames", "frames/s", "CPU ms/s", "blurs");

    const auto measure = [&](const char *name) {
        const int blurs0 = time->property("blurCount").toInt();
        frames = 0;
        const bench::Stretch stretch = bench::measureStretch();
        std::printf("%-16s %8d %10.1f %12.1f %10d\n", name, frames, frames / stretch.secs,
                    stretch.cpuMsPerSec, time->property("blurCount").toInt() - blurs0);
        std::fflush(stdout);
    };

    QTest::qWait(1000); // the entry animation
    cd->commitDuration(600);
    cd->start();
    QTest::qWait(500);
    measure("normal");

    // 20 s, all of it warning zone: the colour moves about 9 steps a second.
    cd->reset();
    prefs->setWarnPercent(100);
    cd->commitDuration(20);
    cd->start();
    QTest::qWait(500);
    measure("warning fade");

    cd->reset();
    prefs->setOvertime(true);
    cd->commitDuration(1);
    cd->start();
    QTest::qWait(1500);
    measure("overtime pulse");

    // The heaviest text change: full-screen digits with the three wide shadows.
    cd->reset();
    prefs->setOvertime(false);
    prefs->setBgOpacity(30);
    cd->commitDuration(600);
    window->resize(1920, 1080);
    cd->start();
    QTest::qWait(1000);
    measure("1920x1080 faint");
    return 0;
}
