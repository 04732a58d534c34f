#include "prefs/Preferences.h"
#include "shell/platform/PlatformWindow.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ViewRig.h"
#include "tests/support/X11Tools.h"
#include "timer/Countdown.h"
#include "view/Overlay.h"
#include "view/face/Face.h"
#include "view/face/FaceText.h"
#include "view/face/Pulse.h"
#include "view/face/PulseLayer.h"
#include "view/window/StickyMode.h"
#include "view/window/WindowActions.h"

#include <QCursor>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::shell;
using namespace quelvaro::view;

namespace {

// The opacity the compositor is asked to give the window, 0..255; -1 when unset.
int serverOpacity(const QWindow &w)
{
    const QString out = test::runTool(
        QStringLiteral("xprop"), {"-id", QString::number(w.winId()), "_NET_WM_WINDOW_OPACITY"});
    static const QRegularExpression value(QStringLiteral("= (\\d+)"));
    const auto m = value.match(out);
    return m.hasMatch() ? int(qRound(m.captured(1).toDouble() / 0xffffffffu * 255)) : -1;
}

// The screen as the compositor shows it, over the window's area, in
// physical pixels.
QImage onScreen(const QWindow &w)
{
    QScreen *screen = w.screen();
    const QRect area(w.position() - screen->geometry().topLeft(), w.size());
    QImage image = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    return image.convertToFormat(QImage::Format_RGB32);
}

// Largest difference of any channel between two images of one size, and where.
int largestDifference(const QImage &a, const QImage &b, QPoint *where = nullptr)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({std::abs(qRed(pa[x]) - qRed(pb[x])),
                                    std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                                    std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            if (d > worst) {
                worst = d;
                if (where)
                    *where = QPoint(x, y);
            }
        }
    }
    return worst;
}

} // namespace

// The overtime pulse in the real window under a window manager, with and
// without a compositing manager: in a layer window of its own where window
// opacity is composed, in the scene otherwise.
class PulseLayerTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stepsFollowTheCurve_data();
    void stepsFollowTheCurve();
    void layerCarriesThePulse();
    void layerKeepsAboveAndStepsAside();
    void layerGoesWithTheView();
    void layerLooksLikeTheScene_data();
    void layerLooksLikeTheScene();
    void sceneTakesOverWhereSomethingLiesOver_data();
    void sceneTakesOverWhereSomethingLiesOver();
    void sceneCarriesThePulseWithoutACompositor();
    void compositorGoesAndComesBackMidPulse();

private:
    bool startCompositor();
    void stopCompositor();
    void startOvertime();
    PulseLayer *layer() const { return qobject_cast<PulseLayer *>(m_rig.item("pulseLayer")); }
    QQuickItem *time() const { return m_rig.item("time"); }
    Pulse *pulse() const { return layer() ? layer()->pulse() : nullptr; }

    test::ViewRig m_rig;
    std::unique_ptr<QProcess> m_compositor;
};

void PulseLayerTest::init()
{
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    QVERIFY2(m_rig.load(), qPrintable(m_rig.error()));
    QVERIFY(layer());
}

void PulseLayerTest::cleanup()
{
    m_rig.reset();
    stopCompositor();
}

bool PulseLayerTest::startCompositor()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
        return false;
    m_compositor = std::make_unique<QProcess>();
    m_compositor->start(QStringLiteral("xcompmgr"), {QStringLiteral("-n")});
    if (!m_compositor->waitForStarted(5000))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!windowOpacityComposited() && waited.elapsed() < 5000)
        QTest::qWait(20);
    return windowOpacityComposited();
}

void PulseLayerTest::stopCompositor()
{
    if (!m_compositor)
        return;
    m_compositor->terminate();
    m_compositor->waitForFinished(5000);
    m_compositor.reset();
    QTRY_VERIFY(!windowOpacityComposited());
}

void PulseLayerTest::startOvertime()
{
    m_rig.prefs()->setOvertime(true);
    m_rig.prefs()->setOtRemind(false);
    m_rig.countdown()->commitDuration(1);
    m_rig.countdown()->start();
    m_rig.clock().advance(1200);
    QVERIFY(m_rig.overlay()->face()->pulsing());
}

void PulseLayerTest::stepsFollowTheCurve_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("tolerance");
    // Down over the first half, eased in and out, and back up over the second.
    QTest::newRow("start") << 0 << 255 << 0;
    QTest::newRow("halfway down") << 250 << 179 << 1;
    QTest::newRow("lowest") << 500 << 102 << 0;
    QTest::newRow("halfway up") << 750 << 179 << 1;
    QTest::newRow("next period") << 1000 << 255 << 0;
    QTest::newRow("slow near the top") << 15 << 255 << 0;
    QTest::newRow("slow near the bottom") << 490 << 102 << 0;
}

void PulseLayerTest::stepsFollowTheCurve()
{
    QFETCH(int, ms);
    QFETCH(int, step);
    QFETCH(int, tolerance);
    test::FakeClock clock;
    Pulse pulse(clock);
    pulse.setHalfPeriodMs(500);
    pulse.setLow(0.4);
    pulse.setCurve(QPointF(0.42, 0.0), QPointF(0.58, 1.0));
    QVERIFY2(std::abs(pulse.stepAt(ms) - step) <= tolerance,
             qPrintable(QString::number(pulse.stepAt(ms))));

    // Run on the clock, the level moves only in whole steps, and only on a change.
    QSignalSpy changes(&pulse, &Pulse::levelChanged);
    pulse.setRunning(true);
    clock.advance(ms);
    QVERIFY(std::abs(pulse.level() * 255 - pulse.stepAt(ms - ms % 16)) < 1e-9);
    QVERIFY(changes.count() <= ms / 16);
    pulse.setRunning(false);
    QCOMPARE(pulse.level(), 1.0);
}

void PulseLayerTest::layerCarriesThePulse()
{
    if (!startCompositor())
        QSKIP("no compositing manager to be had (xcompmgr)");
    startOvertime();
    QTRY_VERIFY(layer()->covering());
    QWindow *own = layer()->layerWindow();
    QVERIFY(own && own->isVisible());
    QCOMPARE(own->geometry(), m_rig.window()->geometry());
    QCOMPARE(own->transientParent(), m_rig.window());
    // The scene leaves the digits to the layer.
    QCOMPARE(time()->opacity(), 0.0);

    // Each step only changes the layer's opacity: once the digits have gone
    // red, the scene draws no frame for it (the clock here is the test's).
    const auto *text = qobject_cast<FaceText *>(time());
    QTRY_COMPARE(text->shownColor(), m_rig.overlay()->face()->digitColor().rgba());
    QTest::qWait(50);
    QSignalSpy frames(m_rig.window(), &QQuickWindow::frameSwapped);
    QString shown = m_rig.countdown()->timeText();
    qsizetype newTexts = 0;
    qreal lowest = 1;
    qreal highest = 0;
    int steps = 0;
    qreal last = -1;
    for (int i = 0; i < 140; ++i) {
        m_rig.clock().advance(16);
        QTest::qWait(2);
        if (m_rig.countdown()->timeText() != shown) {
            shown = m_rig.countdown()->timeText();
            ++newTexts;
        }
        const qreal now = own->opacity();
        QCOMPARE(now, pulse()->level());
        steps += now != last;
        last = now;
        lowest = std::min(lowest, now);
        highest = std::max(highest, now);
    }
    QVERIFY2(lowest < 0.45 && highest > 0.95,
             qPrintable(QStringLiteral("%1 .. %2").arg(lowest).arg(highest)));
    QVERIFY2(steps > 40, qPrintable(QString::number(steps)));
    // The scene draws only the new seconds.
    QTest::qWait(50);
    QVERIFY2(frames.count() <= 2 * newTexts,
             qPrintable(QStringLiteral("%1 frames, %2 texts").arg(frames.count()).arg(newTexts)));
    // The compositor is asked for the same opacity.
    QVERIFY(serverOpacity(*own) >= 0);

    // A new second is drawn once, in the scene's polish, and shown by the layer.
    const QString before = m_rig.countdown()->timeText();
    frames.clear();
    m_rig.clock().advance(1000);
    QVERIFY(m_rig.countdown()->timeText() != before);
    QTRY_VERIFY(frames.count() >= 1);
    QTest::qWait(100);
    QVERIFY(frames.count() <= 2);

    // The pulse ends with a reset: the layer goes, the digits enter again.
    m_rig.countdown()->reset();
    QTRY_VERIFY(!layer()->layerWindow());
    QTRY_COMPARE(time()->opacity(), 1.0);
}

void PulseLayerTest::layerKeepsAboveAndStepsAside()
{
    if (!startCompositor())
        QSKIP("no compositing manager to be had (xcompmgr)");
    QQuickWindow *view = m_rig.window();
    view->requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), view);
    startOvertime();
    QTRY_VERIFY(layer()->covering());
    QWindow *own = layer()->layerWindow();
    QTRY_VERIFY(test::stackedAbove(*own, *view));
    // It never takes the focus.
    QTest::qWait(200);
    QCOMPARE(QGuiApplication::focusWindow(), view);

    // Sticky mode (on at the first run) raises the overlay again now and
    // then; the layer rises with it.
    QVERIFY(m_rig.prefs()->sticky());
    QSignalSpy renewal(&m_rig.overlay()->window()->sticky().stickyReassert(), &QTimer::timeout);
    QVERIFY(renewal.wait(3000));
    QTest::qWait(200);
    QVERIFY(test::stackedAbove(*own, *view));

    // The pointer straight onto the digits: the layer steps aside, the view
    // is hovered and gets the press, and the scene shows the pulse under
    // the controls.
    const QRectF digits = time()->mapRectToScene(time()->boundingRect());
    QCursor::setPos(view->mapToGlobal(digits.center().toPoint()));
    QTRY_VERIFY(!layer()->covering());
    QTRY_VERIFY(!own->isVisible());
    QTRY_VERIFY(m_rig.overlay()->face()->hovered());
    QTRY_VERIFY(time()->opacity() > 0.3);
    QCOMPARE(QGuiApplication::focusWindow(), view);
    // Away again: the layer is back.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    QTRY_VERIFY(layer()->covering());
    QVERIFY(own->isVisible());
    QTRY_COMPARE(time()->opacity(), 0.0);
}

void PulseLayerTest::layerGoesWithTheView()
{
    if (!startCompositor())
        QSKIP("no compositing manager to be had (xcompmgr)");
    QQuickWindow *view = m_rig.window();
    m_rig.overlay()->pinClicked();
    QVERIFY(!m_rig.prefs()->sticky());
    startOvertime();
    QTRY_VERIFY(layer()->covering());
    QWindow *own = layer()->layerWindow();

    // With sticky mode off, a slide show started later covers both.
    QWindow slides;
    slides.setFlags(Qt::Window | Qt::FramelessWindowHint);
    slides.setGeometry(1200, 0, 720, 600);
    slides.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slides));
    slides.requestActivate();
    QTRY_VERIFY(test::stackedAbove(slides, *view));
    QTRY_VERIFY(test::stackedAbove(slides, *own));
    slides.hide();

    // Minimized, the view takes its layer along; restored, it comes back.
    m_rig.overlay()->window()->minimizeWindow();
    QTRY_VERIFY(view->windowStates().testFlag(Qt::WindowMinimized));
    QTRY_VERIFY(!layer()->covering());
    QTRY_VERIFY(!layer()->layerWindow() || !layer()->layerWindow()->isVisible());
    view->showNormal();
    QTRY_VERIFY(!view->windowStates().testFlag(Qt::WindowMinimized));
    QTRY_VERIFY(layer()->covering());
    QVERIFY(layer()->layerWindow()->isVisible());
}

void PulseLayerTest::layerLooksLikeTheScene_data()
{
    QTest::addColumn<int>("lowStep");
    // At its top and at its lowest.
    QTest::newRow("full") << 255;
    QTest::newRow("lowest") << 102;
}

void PulseLayerTest::layerLooksLikeTheScene()
{
    QFETCH(int, lowStep);
    if (!startCompositor())
        QSKIP("no compositing manager to be had (xcompmgr)");
    startOvertime();
    // The pulse held at one level: its clock is the test's.
    for (int i = 0; i < 400 && qRound(pulse()->level() * 255) != lowStep; ++i)
        m_rig.clock().advance(4);
    QCOMPARE(qRound(pulse()->level() * 255), lowStep);
    // The digits have gone red.
    const auto *text = qobject_cast<FaceText *>(time());
    QTRY_COMPARE(text->shownColor(), m_rig.overlay()->face()->digitColor().rgba());
    QTRY_VERIFY(layer()->covering());
    QTest::qWait(300);
    const QImage layered = onScreen(*m_rig.window());

    // The same level drawn by the scene.
    QWindow *own = layer()->layerWindow();
    layer()->setClear(false);
    QTRY_VERIFY(!own->isVisible());
    QTRY_COMPARE(time()->opacity(), lowStep / 255.0);
    QTest::qWait(300);
    const QImage scene = onScreen(*m_rig.window());

    // Only the compositor's rounding apart, at any scale.
    QPoint where;
    const int worst = largestDifference(layered, scene, &where);
    if (worst > 2) {
        layered.save(QStringLiteral("pulse-layered.png"));
        scene.save(QStringLiteral("pulse-scene.png"));
    }
    QVERIFY2(worst <= 2,
             qPrintable(QStringLiteral("%1 at (%2, %3)").arg(worst).arg(where.x()).arg(where.y())));
}

void PulseLayerTest::sceneTakesOverWhereSomethingLiesOver_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("the settings sheet") << QStringLiteral("sheet");
    // In the smallest window the watermark meets the digits' shadow.
    QTest::newRow("the watermark") << QStringLiteral("watermark");
}

void PulseLayerTest::sceneTakesOverWhereSomethingLiesOver()
{
    QFETCH(QString, what);
    if (!startCompositor())
        QSKIP("no compositing manager to be had (xcompmgr)");
    startOvertime();
    QTRY_VERIFY(layer()->covering());
    if (what == QLatin1String("sheet")) {
        m_rig.overlay()->openSettings();
        QTRY_VERIFY(m_rig.overlay()->settingsOpen());
    } else {
        m_rig.window()->resize(110, 56);
    }
    QTRY_VERIFY(!layer()->covering());
    QTRY_VERIFY(!layer()->layerWindow()->isVisible());
    // The scene pulses again.
    qreal lowest = 1;
    for (int i = 0; i < 66; ++i) {
        m_rig.clock().advance(16);
        lowest = std::min(lowest, time()->opacity());
    }
    QVERIFY(lowest < 0.5);
}

void PulseLayerTest::sceneCarriesThePulseWithoutACompositor()
{
    QVERIFY(!windowOpacityComposited());
    startOvertime();
    QSignalSpy frames(m_rig.window(), &QQuickWindow::frameSwapped);
    qreal lowest = 1;
    for (int i = 0; i < 66; ++i) {
        m_rig.clock().advance(16);
        QTest::qWait(5);
        lowest = std::min(lowest, time()->opacity());
        QVERIFY(!layer()->layerWindow());
    }
    QVERIFY(lowest < 0.5);
    QVERIFY2(frames.count() > 10, qPrintable(QString::number(frames.count())));
}

void PulseLayerTest::compositorGoesAndComesBackMidPulse()
{
    if (!startCompositor())
        QSKIP("no compositing manager to be had (xcompmgr)");
    startOvertime();
    QTRY_VERIFY(layer()->covering());

    // The compositor stops: by the next second the scene has the pulse
    // again and the layer, which would now show black, is gone.
    stopCompositor();
    m_rig.clock().advance(1000);
    QTRY_VERIFY(!layer()->covering());
    QTRY_VERIFY(!layer()->layerWindow());
    qreal lowest = 1;
    for (int i = 0; i < 66; ++i) {
        m_rig.clock().advance(16);
        lowest = std::min(lowest, time()->opacity());
    }
    QVERIFY(lowest < 0.5);

    // It starts again: the layer is back by the next second.
    QVERIFY(startCompositor());
    m_rig.clock().advance(1000);
    QTRY_VERIFY(layer()->covering());
    QTRY_COMPARE(time()->opacity(), 0.0);
}

QTEST_MAIN(PulseLayerTest)
#include "tst_pulselayer.moc"
