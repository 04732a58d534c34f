// Screenshots of the face in fixed states of every phase, on a fake clock, so
// two builds can be compared pixel by pixel (bench/compare-shots):
//   scripts/with-desktop build/dev/bench/face_shots OUT-DIR
// Run with QT_SCALE_FACTOR=1.25 or 1.5 for the scaled cases.
#include "prefs/Preferences.h"
#include "tests/support/ViewRig.h"
#include "timer/Countdown.h"
#include "view/Overlay.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;

int main(int argc, char *argv[])
{
    // Without an output directory there is nowhere to save; exit code 2 marks this usage error,
    // apart from the 1 for a directory that cannot be made or any failed shot.
    if (argc < 2) {
        std::fprintf(stderr, "usage: face_shots OUT-DIR\n");
        return 2;
    }
    // XDG_CONFIG_HOME is pointed at a fresh temporary directory before the application exists, so
    // preferences start empty and what the shots change lands there instead of in the user's own
    // settings.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    shell::prepareProcess();
    QGuiApplication app(argc, argv);
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "face_shots: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    // The cursor is parked at the primary screen's bottom-right corner, so every run starts with
    // the pointer in the same place.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());

    int failures = 0;
    // Each session builds a fresh rig, so no phase inherits another's state. `prepare` applies the
    // look before `settle` waits out the entry animation. `shot` grabs the whole window and saves
    // it as NAME.png in the output directory, counting a failed save.
    const auto session =
        [&](const std::function<void(test::ViewRig &)> &prepare,
            const std::function<void(test::ViewRig &, const std::function<void(const char *)> &)>
                &steps) {
            test::ViewRig rig;
            if (!rig.load()) {
                std::fprintf(stderr, "face_shots: %s\n", qPrintable(rig.error()));
                ++failures;
                return;
            }
            prepare(rig);
            QQuickItem *time = rig.item("time");
            const auto settle = [&] {
                // The entry animation has ended once the time item's opacity and scale both reach
                // 1; each is polled for up to 5 s.
                QTRY_COMPARE_WITH_TIMEOUT(time->opacity(), 1.0, 5000);
                QTRY_COMPARE_WITH_TIMEOUT(time->scale(), 1.0, 5000);
                QTest::qWait(450); // past every colour transition
            };
            settle();
            steps(rig, [&](const char *name) {
                const QImage image = rig.window()->grabWindow();
                if (!image.save(out.filePath(QString::fromLatin1(name) + QStringLiteral(".png"))))
                    ++failures;
            });
        };

    // Runs the same sequence of shots for one look, prefixing every file name; prefix "faint-" and
    // shot "idle" give faint-idle.png.
    const auto phases = [&](const char *prefix, const std::function<void(Preferences &)> &look) {
        const QString p = QString::fromLatin1(prefix);
        const auto name = [&](const char *n) { return (p + QLatin1String(n)).toLatin1(); };
        session([&](test::ViewRig &rig) { look(*rig.prefs()); },
                [&](test::ViewRig &rig, const std::function<void(const char *)> &shot) {
                    Countdown *cd = rig.countdown();
                    QQuickItem *time = rig.item("time");
                    shot(name("idle").constData());
                    // Counting above the warning zone, then inside it.
                    rig.prefs()->setWarnPercent(50);
                    cd->commitDuration(100);
                    cd->start();
                    // With 100 s and the warning at 50 %, 2 s in leaves 98 s (above the zone); 70
                    // s more leaves 28 s, inside it.
                    rig.clock().advance(2000);
                    QTest::qWait(450);
                    shot(name("counting").constData());
                    rig.clock().advance(70000);
                    QTest::qWait(450);
                    shot(name("warning").constData());
                    // Stopped at zero, blinking, then after the blink.
                    rig.prefs()->setOvertime(false);
                    cd->reset();
                    cd->commitDuration(1);
                    cd->start();
                    // One second reaches zero; 400 ms more is taken as the dim half of the blink,
                    // and 20 × 400 ms later the blink is over.
                    rig.clock().advance(1000);
                    QTest::qWait(450);
                    rig.clock().advance(400);
                    QTest::qWait(50);
                    shot(name("blink-dim").constData());
                    rig.clock().advance(20 * 400);
                    QTest::qWait(450);
                    shot(name("stopped").constData());
                    // The pulse at fixed opacities; the grab draws before the
                    // animation moves again.
                    rig.prefs()->setOvertime(true);
                    cd->reset();
                    // The reset must bring the face back to full opacity before overtime starts,
                    // or the pulse would begin from a faded face.
                    QTRY_COMPARE_WITH_TIMEOUT(time->opacity(), 1.0, 5000);
                    cd->start();
                    rig.clock().advance(1200);
                    QTest::qWait(450);
                    for (const auto &[o, n] :
                         {std::pair{1.0, "pulse-100"}, {0.7, "pulse-70"}, {0.4, "pulse-40"}}) {
                        // Setting the opacity by hand pins the pulse at each chosen level for the
                        // grab.
                        time->setOpacity(o);
                        shot(name(n).constData());
                    }
                    // The entry animation halfway.
                    cd->reset();
                    // Opacity 0.5 and scale 0.98 stand for the entry animation halfway.
                    time->setOpacity(0.5);
                    time->setScale(0.98);
                    shot(name("entry").constData());
                });
    };
    phases("white-", [](Preferences &) {});
    phases("faint-", [](Preferences &p) { p.setBgOpacity(20); });
    phases("black-", [](Preferences &p) { p.setColorMode(ColorMode::Black); });
    // Exits 1 if any rig failed to load or any image failed to save.
    return failures == 0 ? 0 : 1;
}
