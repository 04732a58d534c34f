// The settings sheet in the real window: the time from a click on the dock's
// settings button to the first frame that shows the sheet (and to the frame
// that ends its fade), and frames and CPU with the sheet open against the
// face alone. Run under a display; the software renderer unless
// QT_QUICK_BACKEND names another:
//   scripts/with-desktop build/dev/bench/bench_sheet
#include "app/Assembly.h"
#include "bench/Stretch.h"
#include "prefs/PreferenceStore.h"
#include "shell/AppIdentity.h"
#include "timer/Clock.h"
#include "timer/Countdown.h"
#include "timer/CuePlayer.h"
#include "view/Overlay.h"
#include "view/settings/SettingsSheet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <vector>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::shell;
using namespace quelvaro::timer;
using namespace quelvaro::view;

namespace {

constexpr int Openings = 20;

QQuickItem *find(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // The sheet saves when it closes: never into the user's own settings.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    shell::prepareProcess();
    QGuiApplication app(argc, argv);
    IniPreferenceStore store(
        IniPreferenceStore::defaultFilePath(QString::fromLatin1(identity::ApplicationId)));
    SystemClock clock;
    SilentCuePlayer cues;
    // No host: sized and shown here.
    app::Assembly assembly({clock, cues, store, false});
    Overlay *overlay = &assembly.overlay();
    QElapsedTimer loading;
    loading.start();
    const bool started = assembly.start(Overlay::startPage());
    const double loadMs = loading.nsecsElapsed() / 1e6;
    if (!started) {
        std::fprintf(stderr, "%s\n", qPrintable(assembly.error()));
        return 1;
    }
    QQuickWindow *window = assembly.window();
    window->resize(400, 510);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    SettingsSheet *sheet = overlay->sheet();
    QQuickItem *root = window->contentItem();
    QQuickItem *button = find(root, QStringLiteral("btnSettings"));

    bench::FrameCount frameCount(window);
    int &frames = frameCount.frames;

    const auto api = window->rendererInterface()->graphicsApi();
    std::printf("renderer: %s\n",
                api == QSGRendererInterface::Software ? "software" : "OpenGL (RHI)");
    std::printf("view loaded in %.1f ms\n", loadMs);
    if (qEnvironmentVariableIsSet("QUELVARO_BENCH_LOAD_ONLY"))
        return 0;

    // The sheet is built in the background after start-up.
    QElapsedTimer building;
    building.start();
    QQuickItem *settings = nullptr;
    if (!QTest::qWaitFor([&] { return (settings = find(root, QStringLiteral("settings"))); }, 5000))
        return 1;
    std::printf("sheet built in the background %.1f ms after the view loaded\n",
                building.nsecsElapsed() / 1e6);
    QTest::qWait(1000); // the entry animation
    const QPoint centre(window->width() / 2, window->height() / 2);
    std::vector<double> firstFrame;
    std::vector<double> faded;
    for (int i = 0; i < Openings; ++i) {
        QTest::mouseMove(window, centre);
        QTest::qWait(400); // the dock is revealed and still
        const QPoint at =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QElapsedTimer clickToFrame;
        clickToFrame.start();
        frames = 0;
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        if (!sheet->isOpen()) {
            std::fprintf(stderr, "the click did not open the sheet\n");
            return 1;
        }
        if (!QTest::qWaitFor([&] { return frames > 0; }, 2000))
            return 1;
        firstFrame.push_back(clickToFrame.nsecsElapsed() / 1e6);
        if (!QTest::qWaitFor([&] { return settings->opacity() == 1.0; }, 2000))
            return 1;
        const int before = frames;
        // The last frame of the fade may already be out: waiting is enough.
        (void)QTest::qWaitFor([&] { return frames > before; }, 100);
        faded.push_back(clickToFrame.nsecsElapsed() / 1e6);
        overlay->closeSettings();
        QTest::qWait(200);
    }
    std::printf("click to first frame of the sheet: first %.1f ms, median %.1f ms, worst %.1f ms "
                "(%d openings)\n",
                firstFrame.front(), median(firstFrame),
                *std::max_element(firstFrame.begin(), firstFrame.end()), Openings);
    std::printf("click to the end of its fade: median %.1f ms\n", median(faded));

    std::printf("%-34s %8s %10s %12s\n", "phase", "frames", "frames/s", "CPU ms/s");
    const auto measure = [&](const char *name) {
        QTest::qWait(500);
        frames = 0;
        const bench::Stretch stretch = bench::measureStretch();
        std::printf("%-34s %8d %10.1f %12.1f\n", name, frames, frames / stretch.secs,
                    stretch.cpuMsPerSec);
        std::fflush(stdout);
    };

    Countdown *cd = overlay->countdown();
    // The pointer off the window: nothing hovered, nothing fading.
    QTest::mouseMove(window, QPoint(-50, -50));
    measure("face alone, stopped");
    overlay->openSettings();
    measure("sheet open (Durasi), stopped");
    sheet->setTab(QStringLiteral("tampilan"));
    measure("sheet open (Tampilan), stopped");
    overlay->closeSettings();
    cd->start();
    measure("face alone, counting");
    overlay->openSettings();
    measure("sheet open (Durasi), counting");
    sheet->setTab(QStringLiteral("tampilan"));
    measure("sheet open (Tampilan), counting");
    return 0;
}
