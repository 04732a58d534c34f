// The real window under a real window manager: where it first appears, its
// size for the settings sheet, and sticky mode against a window that makes
// itself topmost later.
#include "prefs/PreferenceStore.h"
#include "prefs/Preferences.h"
#include "shell/WindowHost.h"
#include "tests/support/ViewRig.h"
#include "tests/support/X11Tools.h"
#include "view/Overlay.h"
#include "view/window/WinCall.h"
#include "view/window/WindowActions.h"

#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::shell;
using namespace quelvaro::view;

namespace {

// Where the X server has the window now, in physical pixels.
QPoint serverPosition(const QWindow &w)
{
    return test::serverGeometry(w).topLeft();
}

// Records where the main window is on the server when it is first exposed.
class FirstExposure : public QObject
{
public:
    std::optional<QPoint> at;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QQuickWindow *>(watched);
        if (!at && w && event->type() == QEvent::Expose && w->isExposed())
            at = serverPosition(*w);
        return false;
    }
};

// A full-screen window of one colour, as a slide show is.
class Slides : public QRasterWindow
{
public:
    static constexpr QRgb Colour = 0x0000ff;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(Colour));
    }
};

// The colour the X server shows at a point of the screen.
QRgb shownAt(QPoint at)
{
    return QGuiApplication::primaryScreen()
               ->grabWindow(0, at.x(), at.y(), 1, 1)
               .toImage()
               .pixel(0, 0) &
           0xffffff;
}

} // namespace

class WindowPlaceTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void firstSeenAtTheTopRight();
    void settingsSheetEnlargesAndRestores();
    void enlargedWindowKeepsItsMinimum();
    void sheetGivesBackTheWindowState_data();
    void sheetGivesBackTheWindowState();
    void renewalPutsItBackOnTop();
    void withStickyOffTheOtherStaysOnTop();
    void renewalLeavesAMinimizedWindowMinimized();
    void aboveAFocusedFullScreenWindow();
    void shrunkScreenKeepsTheWindow();

private:
    bool xdo(const QStringList &args);
    // Sets the X screen's size, as a projector's lower resolution does.
    static bool screenSize(QSize size);
    bool load();
    bool waitSettled();
    // A window of another kind made topmost after ours, as a slide show does.
    std::unique_ptr<QWindow> showSlideShow();
    // Waits for the next renewal of the sticky timer and its request.
    bool waitForRenewal();

    test::ViewRig m_rig;
    // Each test starts from no saved settings: the pin saves.
    std::unique_ptr<QTemporaryDir> m_config;
    std::unique_ptr<IniPreferenceStore> m_store;
};

void WindowPlaceTest::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (scripts/with-desktop)");
    // The window manager announces what it supports a moment after it starts.
    QTRY_VERIFY2(test::runTool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTED"})
                     .contains("_NET_RESTACK_WINDOW"),
                 "the window manager does not restack on request");
}

void WindowPlaceTest::cleanup()
{
    screenSize(QSize(1920, 1080));
    xdo({"mouseup", "1"});
    m_rig.reset();
    m_store.reset();
    m_config.reset();
}

bool WindowPlaceTest::xdo(const QStringList &args)
{
    const bool ok = QProcess::execute(QStringLiteral("xdotool"), args) == 0;
    QTest::qWait(60);
    return ok;
}

bool WindowPlaceTest::screenSize(QSize size)
{
    const QString mode = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const auto xrandr = [](const QStringList &args) {
        return QProcess::execute(QStringLiteral("xrandr"), args) == 0;
    };
    // Xvfb has one output, "screen", that knows only the size it started with.
    if (!test::runTool(QStringLiteral("xrandr"), {}).contains("   " + mode + " ")) {
        const QString w = QString::number(size.width()), h = QString::number(size.height());
        xrandr({"--newmode", mode, "0", w, w, w, w, h, h, h, h});
        xrandr({"--addmode", "screen", mode});
    }
    return xrandr({"--output", "screen", "--mode", mode, "--fb", mode});
}

bool WindowPlaceTest::load()
{
    m_config = std::make_unique<QTemporaryDir>();
    m_store =
        std::make_unique<IniPreferenceStore>(m_config->filePath(QStringLiteral("preferences.ini")));
    if (!m_rig.load({.store = m_store.get()}))
        return false;
    WindowActions *window = m_rig.overlay()->window();
    // Shown, focused, and the topmost request of start-up carried out.
    QFuture<void> done = winCall(m_rig.host(), window, [](WindowHost &h) {
                             return h.getScaleFactor();
                         }).then([](const std::optional<double> &) {});
    return QTest::qWaitFor([&] { return done.isFinished(); }) &&
           QTest::qWaitFor([&] { return m_rig.window()->isActive(); });
}

bool WindowPlaceTest::waitSettled()
{
    SettingsViewSize &view = m_rig.overlay()->window()->settingsView();
    return QTest::qWaitFor([&] { return !view.busy(); });
}

std::unique_ptr<QWindow> WindowPlaceTest::showSlideShow()
{
    auto other = std::make_unique<QWindow>();
    other->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    other->setGeometry(1200, 0, 720, 600);
    other->show();
    if (!QTest::qWaitForWindowExposed(other.get()))
        return nullptr;
    other->requestActivate();
    return other;
}

bool WindowPlaceTest::waitForRenewal()
{
    QSignalSpy renewal(&m_rig.overlay()->window()->sticky().stickyReassert(), &QTimer::timeout);
    return renewal.wait(2 * 1500);
}

void WindowPlaceTest::firstSeenAtTheTopRight()
{
    FirstExposure probe;
    qApp->installEventFilter(&probe);
    QVERIFY2(load(), qPrintable(m_rig.error()));
    qApp->removeEventFilter(&probe);

    // Physical pixels: 420 and 56 logical pixels from the primary monitor's
    // top right, at its scale (run once more at 1.5 by CTest).
    const QScreen *primary = QGuiApplication::primaryScreen();
    const double scale = primary->devicePixelRatio();
    const int width = qRound(primary->geometry().width() * scale);
    const QPoint expected(qRound(width - 420 * scale), qRound(56 * scale));
    QVERIFY(probe.at);
    QCOMPARE(*probe.at, expected);
    QCOMPARE(serverPosition(*m_rig.window()), expected);
    QVERIFY(m_rig.window()->isActive());
}

void WindowPlaceTest::settingsSheetEnlargesAndRestores()
{
    QVERIFY2(load(), qPrintable(m_rig.error()));
    QQuickWindow *w = m_rig.window();
    const QRect before(QPoint(1700, 800) / w->devicePixelRatio(), QSize(380, 220));
    w->setGeometry(before);
    QTRY_COMPARE(w->geometry(), before);

    m_rig.overlay()->openSettings();
    QVERIFY(waitSettled());
    // Pushed left and up just enough to fit the primary monitor.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect enlarged(screen.right() + 1 - 400, screen.bottom() + 1 - 510, 400, 510);
    QTRY_COMPARE(w->geometry(), enlarged);
    QCOMPARE(w->minimumSize(), QSize(360, 430));

    m_rig.overlay()->closeSettings();
    QVERIFY(waitSettled());
    QTRY_COMPARE(w->geometry(), before);
    QCOMPARE(w->minimumSize(), QSize(110, 56));
}

void WindowPlaceTest::enlargedWindowKeepsItsMinimum()
{
    QVERIFY2(load(), qPrintable(m_rig.error()));
    QQuickWindow *w = m_rig.window();
    w->setPosition(400, 200);
    QTRY_COMPARE(w->position(), QPoint(400, 200));
    m_rig.overlay()->openSettings();
    QVERIFY(waitSettled());
    QTRY_COMPARE(w->size(), QSize(400, 510));

    // The bottom-right corner dragged far up and left stops at the minimum.
    const QPoint corner =
        w->mapToGlobal(QPoint(w->width() - 2, w->height() - 2)) * w->devicePixelRatio();
    QVERIFY(xdo({"mousemove", QString::number(corner.x()), QString::number(corner.y())}));
    QVERIFY(xdo({"mousedown", "1"}));
    // Small steps until the system resize has begun (it starts from where the
    // pointer is when the window manager takes it), then far past the minimum.
    for (int step = 0; step < 20 && w->size() == QSize(400, 510); ++step) {
        QVERIFY(xdo({"mousemove_relative", "--", "-10", "-10"}));
        QTest::qWait(100);
    }
    QVERIFY(w->size() != QSize(400, 510));
    for (int step = 1; step <= 4; ++step)
        QVERIFY(xdo({"mousemove_relative", "--", "-100", "-100"}));
    QVERIFY(xdo({"mouseup", "1"}));
    QTRY_COMPARE(w->size(), QSize(360, 430));

    // Closing still brings back the bounds saved before the enlarging.
    m_rig.overlay()->closeSettings();
    QVERIFY(waitSettled());
    QTRY_COMPARE(w->geometry(), QRect(400, 200, 380, 220));
}

void WindowPlaceTest::sheetGivesBackTheWindowState_data()
{
    QTest::addColumn<bool>("maximized");          // by a double press, before opening
    QTest::addColumn<bool>("minimizedWhileOpen"); // and brought back as from the taskbar
    QTest::newRow("maximized") << true << false;
    QTest::newRow("minimized while open") << false << true;
    QTest::newRow("maximized, minimized while open") << true << true;
}

void WindowPlaceTest::sheetGivesBackTheWindowState()
{
    QFETCH(bool, maximized);
    QFETCH(bool, minimizedWhileOpen);
    QVERIFY2(load(), qPrintable(m_rig.error()));
    QQuickWindow *w = m_rig.window();
    WindowActions *actions = m_rig.overlay()->window();
    const QRect overlay = w->geometry();
    const auto isMaximized = [w] { return w->windowStates().testFlag(Qt::WindowMaximized); };
    const auto hidden = [w] {
        return test::runTool(QStringLiteral("xprop"),
                             {"-id", QString::number(w->winId()), "_NET_WM_STATE"})
            .contains("_NET_WM_STATE_HIDDEN");
    };
    // The window manager's maximized geometry, which arrives in steps.
    const QRect screenSized = QGuiApplication::primaryScreen()->availableGeometry();
    if (maximized) {
        actions->toggleMaximize();
        QTRY_VERIFY(isMaximized());
        QTRY_COMPARE(w->geometry(), screenSized);
    }

    m_rig.overlay()->openSettings();
    QVERIFY(waitSettled());
    QTRY_COMPARE(w->size(), QSize(400, 510));
    QVERIFY(!isMaximized());
    if (minimizedWhileOpen) {
        actions->minimizeWindow();
        // Iconified by the window manager, and Qt has seen it: Qt reads the
        // state when it takes the event, so a window shown again before that
        // would stay minimized for Qt.
        QTRY_VERIFY(hidden() && !w->isExposed());
        // Clicked in the taskbar, again should a click not take.
        QTRY_VERIFY((xdo({"windowactivate", QString::number(w->winId())}), !hidden()));
        QTRY_VERIFY(!w->windowStates().testFlag(Qt::WindowMinimized));
        QTRY_COMPARE(w->size(), QSize(400, 510));
    }

    m_rig.overlay()->closeSettings();
    QVERIFY(waitSettled());
    QCOMPARE(w->minimumSize(), QSize(110, 56));
    if (maximized) {
        // Maximized again, and the next double press gives the overlay back.
        QTRY_VERIFY(isMaximized());
        QTRY_COMPARE(w->geometry(), screenSized);
        actions->toggleMaximize();
        QTRY_VERIFY(!isMaximized());
    }
    QTRY_COMPARE(w->geometry(), overlay);
}

void WindowPlaceTest::renewalPutsItBackOnTop()
{
    QVERIFY2(load(), qPrintable(m_rig.error()));
    QVERIFY(m_rig.prefs()->sticky());
    std::unique_ptr<QWindow> slides = showSlideShow();
    QVERIFY(slides);
    QTRY_VERIFY(test::stackedAbove(*slides, *m_rig.window()));
    QTRY_VERIFY(slides->isActive());

    QSignalSpy renewals(&m_rig.overlay()->window()->sticky().stickyReassert(), &QTimer::timeout);
    QVERIFY(renewals.wait(2 * 1500));
    // On top again after this one renewal, and the focus stays where it was.
    QTRY_VERIFY(test::stackedAbove(*m_rig.window(), *slides));
    QCOMPARE(renewals.count(), 1);
    QVERIFY(slides->isActive());
    QVERIFY(!m_rig.window()->isActive());
}

void WindowPlaceTest::withStickyOffTheOtherStaysOnTop()
{
    QVERIFY2(load(), qPrintable(m_rig.error()));
    m_rig.overlay()->pinClicked();
    QVERIFY(!m_rig.prefs()->sticky());
    std::unique_ptr<QWindow> slides = showSlideShow();
    QVERIFY(slides);
    QTRY_VERIFY(test::stackedAbove(*slides, *m_rig.window()));

    // Two renewal periods: nothing lifts the window.
    QTest::qWait(2 * 1500 + 200);
    QVERIFY(test::stackedAbove(*slides, *m_rig.window()));
    QVERIFY(!test::runTool(QStringLiteral("xprop"),
                           {"-id", QString::number(m_rig.window()->winId()), "_NET_WM_STATE"})
                 .contains("_NET_WM_STATE_ABOVE"));
}

void WindowPlaceTest::renewalLeavesAMinimizedWindowMinimized()
{
    QVERIFY2(load(), qPrintable(m_rig.error()));
    m_rig.overlay()->window()->minimizeWindow();
    QTRY_VERIFY(m_rig.window()->windowStates().testFlag(Qt::WindowMinimized));
    QVERIFY(waitForRenewal());
    QVERIFY(waitForRenewal());
    QVERIFY(m_rig.window()->windowStates().testFlag(Qt::WindowMinimized));
    QVERIFY(test::runTool(QStringLiteral("xprop"),
                          {"-id", QString::number(m_rig.window()->winId()), "_NET_WM_STATE"})
                .contains("_NET_WM_STATE_HIDDEN"));
    QVERIFY(!m_rig.window()->isExposed());
}

void WindowPlaceTest::aboveAFocusedFullScreenWindow()
{
    QVERIFY2(load(), qPrintable(m_rig.error()));
    QQuickWindow *own = m_rig.window();
    Slides slides;
    slides.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&slides));
    slides.requestActivate();
    QTRY_VERIFY(slides.isActive());
    const QPoint face = own->geometry().center();
    QTRY_COMPARE(shownAt(face), Slides::Colour);

    // Seen again after the next renewal, the show keeping the focus.
    QVERIFY(waitForRenewal());
    QTRY_VERIFY(shownAt(face) != Slides::Colour);
    QVERIFY(slides.isActive());

    // A click starts the count and leaves the keyboard with the show; a drag still moves.
    const QPoint start =
        own->mapToGlobal(m_rig.item("btnStart")
                             ->mapToScene(m_rig.item("btnStart")->boundingRect().center())
                             .toPoint());
    QVERIFY(xdo({"mousemove", QString::number(start.x()), QString::number(start.y())}));
    QTest::qWait(400); // the dock fades in under the pointer
    QVERIFY(xdo({"click", "1"}));
    QTRY_VERIFY(m_rig.overlay()->countdown()->running());
    QVERIFY(slides.isActive());
    const QPoint before = test::serverGeometry(*own).topLeft();
    QVERIFY(xdo({"mousemove", QString::number(face.x()), QString::number(face.y() - 40)}));
    QVERIFY(xdo({"mousedown", "1"}));
    for (int i = 0; i < 4; ++i)
        QVERIFY(xdo({"mousemove_relative", "--", "-10", "10"}));
    QVERIFY(xdo({"mouseup", "1"}));
    QTRY_COMPARE(test::serverGeometry(*own).topLeft(), before + QPoint(-40, 40));
    QVERIFY(slides.isActive());

    // Once the show is over, the window manager has the window again, kept above.
    slides.showNormal();
    slides.resize(400, 300);
    QVERIFY(waitForRenewal());
    QTRY_VERIFY(test::stackedAbove(*own, slides));
}

void WindowPlaceTest::shrunkScreenKeepsTheWindow()
{
    QVERIFY2(load(), qPrintable(m_rig.error()));
    QQuickWindow *own = m_rig.window();
    QTRY_COMPARE(serverPosition(*own), QPoint(1500, 56));
    // Shrunk with the sheet open: the enlarged window comes onto the screen,
    // and closing the sheet puts it where it was, as far as the screen lets it.
    m_rig.overlay()->openSettings();
    QVERIFY(waitSettled());
    QTRY_COMPARE(own->size(), QSize(400, 510));
    QVERIFY(screenSize(QSize(1280, 720)));
    QTRY_COMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 720));
    QTRY_COMPARE(serverPosition(*own), QPoint(880, 56));
    m_rig.overlay()->closeSettings();
    QVERIFY(waitSettled());
    QTRY_COMPARE(test::serverGeometry(*own), QRect(900, 56, 380, 220));
}

QTEST_MAIN(WindowPlaceTest)
#include "tst_windowplace.moc"
