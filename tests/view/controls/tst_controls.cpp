/*
 * Drives the view with real mouse and key events on a shown, active window, and checks what each
 * control does to the countdown, the preferences and the window requests. init loads a fresh rig,
 * parks the desktop pointer, shows and activates the window, then spies on the window actions'
 * requested signal, so tests can tell which presses asked for a move, resize, minimize or close.
 * Time moves only when a test advances the rig's clock. Most dock tests call hover() first to
 * reveal and enable the dock, then click at centre(), an item's middle in window coordinates.
 */
#include "prefs/Preferences.h"
#include "tests/support/ViewRig.h"
#include "timer/Countdown.h"
#include "view/Overlay.h"
#include "view/controls/Controls.h"
#include "view/controls/KeyboardShortcuts.h"
#include "view/window/WindowActions.h"

#include <QAccessible>
#include <QCursor>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built QML module in, so the view's types resolve when the rig loads it.
Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;
using namespace quelvaro::view;

// The dock, the window buttons, the handles and the keys on the real view in
// the real window, driven by mouse and key events, on a fake clock. No host
// is installed, so requests are only recorded and the window stays put.
class ControlsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hoverThenStartPauseResetFromTheDock();
    void startClickStraddlingRendersCounts();
    void startButtonRewrittenOnlyWhenRunningChanges();
    void spaceAfterClickingADockButtonTogglesOnce_data();
    void spaceAfterClickingADockButtonTogglesOnce();
    void autoRepeatCounts();
    void keysIgnoredWhileTheSheetIsOpen();
    void keysIgnoredInAnInputField();
    void escapeLeavesAnInputField_data();
    void escapeLeavesAnInputField();
    void dockBackgroundPressDoesNothing();
    void dockStopsTakingThePointerWhenItLeaves();
    void pressesOnHandlesAndButtonRow_data();
    void pressesOnHandlesAndButtonRow();
    void moveButtonActsOnAnyPress_data();
    void moveButtonActsOnAnyPress();
    void windowButtons();
    void dockButtonsFromTheKeyboard();
    void pressDraggedOffIsNoClick();
    void buttonsCarryTheirNamesForAssistiveTools_data();
    void buttonsCarryTheirNamesForAssistiveTools();
    void pinFlipsSticky();
    void settingsButtonOpensTheSheet();
    void narrowWindowOverhang();
    void smallWindowKeepsTheDockWhole_data();
    void smallWindowKeepsTheDockWhole();
    void screenshot();

private:
    QQuickItem *item(const char *name) const { return m_rig.item(name); }
    QPoint centre(const char *name) const;
    void hover();

    // Holds the view, window, preferences and fake clock for one test; loaded in init and reset in
    // cleanup.
    test::ViewRig m_rig;
    // Created in init once the window exists. Each entry is one request, with its name at index 0
    // and, for resizes, the edge at index 1.
    std::unique_ptr<QSignalSpy> m_requests;
};

void ControlsTest::init()
{
    // Without a host, window requests only reach the spy; the window is shown and activated below
    // rather than waited for here.
    QVERIFY2(m_rig.load({.withHost = false, .waitForExposed = false}), qPrintable(m_rig.error()));
    // The desktop's own pointer stays off the window; the tests bring theirs.
    QCursor::setPos(1900, 1060);
    m_rig.window()->setPosition(100, 100);
    m_rig.window()->show();
    // Key clicks go to the active window, so the tests wait until it is active.
    m_rig.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_rig.window()));
    m_requests = std::make_unique<QSignalSpy>(m_rig.overlay()->window(), &WindowActions::requested);
}

void ControlsTest::cleanup()
{
    // The spy goes first, while the object it watches still exists.
    m_requests.reset();
    m_rig.reset();
}

QPoint ControlsTest::centre(const char *name) const
{
    QQuickItem *it = item(name);
    // Scene coordinates are window coordinates here, as the QTest mouse calls expect; toPoint
    // rounds to whole pixels.
    return it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint();
}

void ControlsTest::hover()
{
    QTest::mouseMove(m_rig.window(),
                     QPoint(m_rig.window()->width() / 2, m_rig.window()->height() / 2));
    // The dock enables through hover handling, so this polls rather than checking once.
    QTRY_VERIFY(item("dock")->isEnabled());
}

void ControlsTest::hoverThenStartPauseResetFromTheDock()
{
    Countdown *cd = m_rig.countdown();
    // Before any hover the dock takes no input and is fully transparent.
    QVERIFY(!item("dock")->isEnabled());
    QCOMPARE(item("dockLayer")->opacity(), 0.0);

    hover();
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre("btnStart"));
    QVERIFY(cd->running());
    QCOMPARE(item("btnStart")->property("tip").toString(), QStringLiteral("Pause"));

    // Three fake seconds off 10:00 leave 09:57.
    m_rig.clock().advance(3000);
    QCOMPARE(cd->timeText(), QStringLiteral("09:57"));
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre("btnStart"));
    QVERIFY(!cd->running());
    QVERIFY(cd->paused());
    QCOMPARE(item("btnStart")->property("tip").toString(), QStringLiteral("Start"));

    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre("btnReset"));
    QVERIFY(cd->idle());
    QCOMPARE(cd->timeText(), QStringLiteral("10:00"));
    // Dock buttons act on the countdown alone and never ask the window for anything.
    QCOMPARE(m_requests->count(), 0);
}

void ControlsTest::startClickStraddlingRendersCounts()
{
    Countdown *cd = m_rig.countdown();
    hover();
    cd->start();
    QSignalSpy rewrites(m_rig.overlay()->controls(), &Controls::startButtonChanged);
    QSignalSpy renders(cd, &Countdown::rendered);

    // The press alone changes nothing: across a second of renders the button is not rewritten. The
    // pause comes on release, with a single rewrite to the play glyph.
    QTest::mousePress(m_rig.window(), Qt::LeftButton, {}, centre("btnStart"));
    m_rig.clock().advance(1000);
    QCOMPARE(renders.count(), 5);
    QCOMPARE(rewrites.count(), 0);
    QTest::mouseRelease(m_rig.window(), Qt::LeftButton, {}, centre("btnStart"));

    QVERIFY(!cd->running());
    QCOMPARE(rewrites.count(), 1);
    QCOMPARE(m_rig.overlay()->controls()->startGlyph(), Glyph::Play);
}

void ControlsTest::startButtonRewrittenOnlyWhenRunningChanges()
{
    Controls *controls = m_rig.overlay()->controls();
    Countdown *cd = m_rig.countdown();
    // Start-up rendered once with the countdown stopped.
    QCOMPARE(controls->btnIconRunning(), std::optional<bool>(false));
    QCOMPARE(controls->startGlyph(), Glyph::Play);
    QCOMPARE(controls->startTip(), QStringLiteral("Start"));

    QSignalSpy rewrites(controls, &Controls::startButtonChanged);
    cd->start();
    // Many renders while running still give one rewrite, made when running turns on.
    m_rig.clock().advance(2000);
    QCOMPARE(rewrites.count(), 1);
    QCOMPARE(controls->startGlyph(), Glyph::Pause);
    cd->pause();
    // After pausing, an explicit render and further ticks add just one more rewrite.
    cd->render();
    m_rig.clock().advance(2000);
    QCOMPARE(rewrites.count(), 2);
    QCOMPARE(controls->startTip(), QStringLiteral("Start"));
}

void ControlsTest::spaceAfterClickingADockButtonTogglesOnce_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("runningAfterSpace");
    // After the start click the countdown runs; Space must pause it, not
    // pause and click the focused button again.
    QTest::newRow("start") << QByteArray("btnStart") << false;
    // After reset the countdown is idle, so Space starts it.
    QTest::newRow("reset") << QByteArray("btnReset") << true;
}

void ControlsTest::spaceAfterClickingADockButtonTogglesOnce()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, runningAfterSpace);
    Countdown *cd = m_rig.countdown();
    hover();
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre(button.constData()));
    QVERIFY(item(button.constData())->hasActiveFocus());

    // The click left the button focused, so Space could both fire the shortcut and press the
    // button; one runningChanged shows only the shortcut acted.
    QSignalSpy toggles(cd, &Countdown::runningChanged);
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QCOMPARE(cd->running(), runningAfterSpace);
    QCOMPARE(toggles.count(), 1);
}

void ControlsTest::autoRepeatCounts()
{
    Countdown *cd = m_rig.countdown();
    QTest::keyPress(m_rig.window(), Qt::Key_Space);
    QVERIFY(cd->running());
    // The last argument marks the press as an auto-repeat; each repeat toggles again, and the
    // release below changes nothing.
    QTest::simulateEvent(m_rig.window(), true, Qt::Key_Space, {}, QStringLiteral(" "), true);
    QVERIFY(!cd->running());
    QTest::simulateEvent(m_rig.window(), true, Qt::Key_Space, {}, QStringLiteral(" "), true);
    QVERIFY(cd->running());
    QTest::keyRelease(m_rig.window(), Qt::Key_Space);
    QVERIFY(cd->running());

    m_rig.clock().advance(3000);
    // R while running resets to 10:00; an auto-repeated R does the same and leaves the countdown
    // stopped.
    QTest::keyPress(m_rig.window(), Qt::Key_R);
    QCOMPARE(cd->timeText(), QStringLiteral("10:00"));
    cd->start();
    m_rig.clock().advance(3000);
    QTest::simulateEvent(m_rig.window(), true, Qt::Key_R, {}, QStringLiteral("r"), true);
    QCOMPARE(cd->timeText(), QStringLiteral("10:00"));
    QVERIFY(!cd->running());
}

void ControlsTest::keysIgnoredWhileTheSheetIsOpen()
{
    Countdown *cd = m_rig.countdown();
    cd->start();
    m_rig.clock().advance(3000);
    // While the settings sheet is open, neither Space nor Shift+R reaches the countdown: it keeps
    // running and keeps its time.
    m_rig.overlay()->openSettings();
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QTest::keyClick(m_rig.window(), 'R', Qt::ShiftModifier);
    QVERIFY(cd->running());
    QCOMPARE(cd->timeText(), QStringLiteral("09:57"));

    // Escape closes the sheet, and the next Space works again and pauses.
    QTest::keyClick(m_rig.window(), Qt::Key_Escape);
    QVERIFY(!m_rig.overlay()->settingsOpen());
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QVERIFY(!cd->running());
}

void ControlsTest::keysIgnoredInAnInputField()
{
    QQmlComponent field(m_rig.engine());
    field.setData("import QtQuick.Controls.Basic\nTextField { width: 60 }", QUrl());
    std::unique_ptr<QObject> obj(field.create());
    QVERIFY2(obj, qPrintable(field.errorString()));
    auto *input = qobject_cast<QQuickItem *>(obj.get());
    // Parented to the content item so it can take focus in this window; the unique_ptr still
    // deletes it.
    input->setParentItem(m_rig.window()->contentItem());
    input->forceActiveFocus();

    Countdown *cd = m_rig.countdown();
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QTest::keyClick(m_rig.window(), 'R', Qt::ShiftModifier);
    QVERIFY(!cd->running());
    // Both keys end up as typed text instead of shortcuts.
    QCOMPARE(input->property("text").toString(), QStringLiteral(" R"));
}

void ControlsTest::escapeLeavesAnInputField_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::newRow("text field") << QByteArray("TextField { width: 60 }");
    // The focus sits in the spin box's own text input, inside the box.
    QTest::newRow("editable spin box") << QByteArray("SpinBox { editable: true; to: 59 }");
    QTest::newRow("slider") << QByteArray("Slider { width: 60 }");
}

void ControlsTest::escapeLeavesAnInputField()
{
    QFETCH(QByteArray, qml);
    QQmlComponent field(m_rig.engine());
    field.setData("import QtQuick.Controls.Basic\n" + qml, QUrl());
    std::unique_ptr<QObject> obj(field.create());
    QVERIFY2(obj, qPrintable(field.errorString()));
    auto *input = qobject_cast<QQuickItem *>(obj.get());
    input->setParentItem(m_rig.window()->contentItem());
    input->forceActiveFocus();
    // Each row's focus item must count as an input field first, or the Escape check would prove
    // nothing.
    QVERIFY(KeyboardShortcuts::isInputField(m_rig.window()->activeFocusItem()));

    Countdown *cd = m_rig.countdown();
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QVERIFY(!cd->running());
    // Escape moves the focus out of the field, so the next Space reaches the countdown and starts
    // it.
    QTest::keyClick(m_rig.window(), Qt::Key_Escape);
    QVERIFY(!KeyboardShortcuts::isInputField(m_rig.window()->activeFocusItem()));
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QVERIFY(cd->running());
}

void ControlsTest::dockBackgroundPressDoesNothing()
{
    // A probe under everything sees what reaches the face.
    QQmlComponent probe(m_rig.engine());
    // Counts presses of any button that fall through to the layer behind the view.
    probe.setData("import QtQuick\nMouseArea { property int presses: 0; "
                  "acceptedButtons: Qt.AllButtons; onPressed: presses++ }",
                  QUrl());
    std::unique_ptr<QObject> obj(probe.create());
    auto *face = qobject_cast<QQuickItem *>(obj.get());
    face->setParentItem(qobject_cast<QQuickItem *>(m_rig.root()));
    face->setSize(m_rig.window()->size());
    // Below every sibling, so it only sees presses nothing above takes.
    face->setZ(-1);

    hover();
    QQuickItem *pin = item("btnPin");
    // Two points on the dock's background but off its buttons: 2 px right of the pin and 3 px left
    // of it.
    const QPointF gap = pin->mapToScene(QPointF(pin->width() + 2, pin->height() / 2));
    const QPointF margin = pin->mapToScene(QPointF(-3, pin->height() / 2));
    const bool sticky = m_rig.prefs()->sticky();
    for (QPointF at : {gap, margin}) {
        QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, at.toPoint());
        QTest::mouseClick(m_rig.window(), Qt::RightButton, {}, at.toPoint());
    }
    // The dock swallowed all four presses: none reached the probe, no request was made, the
    // countdown stayed idle and sticky kept its value.
    QCOMPARE(face->property("presses").toInt(), 0);
    QCOMPARE(m_requests->count(), 0);
    QVERIFY(m_rig.countdown()->idle());
    QCOMPARE(m_rig.prefs()->sticky(), sticky);

    // Beside the dock the press reaches the face.
    const QPointF beside = item("dock")->mapToScene(QPointF(-10, 20));
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, beside.toPoint());
    QCOMPARE(face->property("presses").toInt(), 1);
}

void ControlsTest::dockStopsTakingThePointerWhenItLeaves()
{
    hover();
    QTRY_COMPARE(item("dockLayer")->opacity(), 1.0);
    QEvent leave(QEvent::Leave);
    // A Leave sent straight to the window, as when the pointer exits it.
    QCoreApplication::sendEvent(m_rig.window(), &leave);
    // At once, while the fade-out has only begun.
    QVERIFY(!item("dock")->isEnabled());
    QVERIFY(item("dockLayer")->opacity() > 0.5);
    QTRY_COMPARE(item("dockLayer")->opacity(), 0.0);
    // The window-button row fades out with the dock.
    QTRY_COMPARE(item("chromeLayer")->opacity(), 0.0);
}

void ControlsTest::pressesOnHandlesAndButtonRow_data()
{
    QTest::addColumn<QPoint>("fromTopLeft"); // negative: from the right or bottom edge
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("edge"); // empty: no request
    QTest::addColumn<int>("cursor");

    const int lmb = Qt::LeftButton;
    // Any mouse button on a handle asks for a resize. Corner handles win near the corners: at (10,
    // 2) the press is NorthWest, not North.
    QTest::newRow("n") << QPoint(100, 2) << lmb << "North" << int(Qt::SizeVerCursor);
    QTest::newRow("s") << QPoint(100, -2) << lmb << "South" << int(Qt::SizeVerCursor);
    QTest::newRow("w") << QPoint(2, 100) << lmb << "West" << int(Qt::SizeHorCursor);
    QTest::newRow("e below the row") << QPoint(-2, 40) << lmb << "East" << int(Qt::SizeHorCursor);
    QTest::newRow("nw") << QPoint(3, 3) << lmb << "NorthWest" << int(Qt::SizeFDiagCursor);
    QTest::newRow("sw") << QPoint(3, -3) << lmb << "SouthWest" << int(Qt::SizeBDiagCursor);
    QTest::newRow("se") << QPoint(-3, -3) << lmb << "SouthEast" << int(Qt::SizeFDiagCursor);
    QTest::newRow("nw over n") << QPoint(10, 2) << lmb << "NorthWest" << int(Qt::SizeFDiagCursor);
    QTest::newRow("sw over w") << QPoint(2, -10) << lmb << "SouthWest" << int(Qt::SizeBDiagCursor);
    QTest::newRow("se over s") << QPoint(-10, -2) << lmb << "SouthEast" << int(Qt::SizeFDiagCursor);
    QTest::newRow("secondary button")
        << QPoint(100, -2) << int(Qt::RightButton) << "South" << int(Qt::SizeVerCursor);
    QTest::newRow("middle button")
        << QPoint(3, 3) << int(Qt::MiddleButton) << "NorthWest" << int(Qt::SizeFDiagCursor);
    // The window-button row covers the north-east corner and the ends of two strips.
    QTest::newRow("ne under the row") << QPoint(-3, 3) << lmb << "" << int(Qt::ArrowCursor);
    // Together with the rows beside them, these put the row's left end between 57 and 59 px from
    // the right edge and its bottom between 28 and 30 px from the top.
    QTest::newRow("n under the row") << QPoint(-57, 2) << lmb << "" << int(Qt::ArrowCursor);
    QTest::newRow("e under the row") << QPoint(-2, 28) << lmb << "" << int(Qt::ArrowCursor);
    QTest::newRow("n left of the row")
        << QPoint(-59, 2) << lmb << "North" << int(Qt::SizeVerCursor);
    QTest::newRow("e below the row's edge")
        << QPoint(-2, 30) << lmb << "East" << int(Qt::SizeHorCursor);
}

void ControlsTest::pressesOnHandlesAndButtonRow()
{
    QFETCH(QPoint, fromTopLeft);
    QFETCH(int, button);
    QFETCH(QString, edge);
    QFETCH(int, cursor);
    // Negative offsets count from the far edge: x = -2 becomes width - 2.
    const QPoint at(
        fromTopLeft.x() < 0 ? m_rig.window()->width() + fromTopLeft.x() : fromTopLeft.x(),
        fromTopLeft.y() < 0 ? m_rig.window()->height() + fromTopLeft.y() : fromTopLeft.y());

    // The cursor shape follows hover, so it is checked before the press and polled until it
    // updates.
    QTest::mouseMove(m_rig.window(), at);
    QTRY_COMPARE(int(m_rig.window()->cursor().shape()), cursor);
    QTest::mousePress(m_rig.window(), Qt::MouseButton(button), {}, at);
    QTest::mouseRelease(m_rig.window(), Qt::MouseButton(button), {}, at);
    if (edge.isEmpty()) {
        QCOMPARE(m_requests->count(), 0);
    } else {
        QCOMPARE(m_requests->count(), 1);
        QCOMPARE(m_requests->at(0).at(0).toString(), QStringLiteral("beginResize"));
        QCOMPARE(m_requests->at(0).at(1).toString(), edge);
    }
    // Handles never touch the countdown.
    QVERIFY(m_rig.countdown()->idle());
}

void ControlsTest::moveButtonActsOnAnyPress_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("primary") << int(Qt::LeftButton);
    QTest::newRow("secondary") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void ControlsTest::moveButtonActsOnAnyPress()
{
    QFETCH(int, button);
    hover();
    QTest::mouseMove(m_rig.window(), centre("btnMove"));
    QTRY_COMPARE(m_rig.window()->cursor().shape(), Qt::SizeAllCursor);
    // The move button acts on the press itself, with any button, and shrinks to 0.9 while held;
    // the release adds no second request.
    QTest::mousePress(m_rig.window(), Qt::MouseButton(button), {}, centre("btnMove"));
    QCOMPARE(m_requests->count(), 1);
    QCOMPARE(m_requests->at(0).at(0).toString(), QStringLiteral("beginMove"));
    QTRY_COMPARE(item("btnMove")->scale(), 0.9);
    QTest::mouseRelease(m_rig.window(), Qt::MouseButton(button), {}, centre("btnMove"));
    QCOMPARE(m_requests->count(), 1);
}

void ControlsTest::windowButtons()
{
    // The row takes the pointer while faded out too.
    QCOMPARE(item("chromeLayer")->opacity(), 0.0);
    // Both clicks land while the row is invisible, and each is recorded in order.
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre("btnMin"));
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre("btnClose"));
    QCOMPARE(m_requests->count(), 2);
    QCOMPARE(m_requests->at(0).at(0).toString(), QStringLiteral("minimizeWindow"));
    QCOMPARE(m_requests->at(1).at(0).toString(), QStringLiteral("closeWindow"));

    // Only a primary click counts.
    QTest::mouseClick(m_rig.window(), Qt::RightButton, {}, centre("btnClose"));
    QCOMPARE(m_requests->count(), 2);

    // Under the pointer the close button turns red with a white glyph.
    QQuickItem *close = item("btnClose");
    QTest::mouseMove(m_rig.window(), centre("btnClose"));
    auto *background = close->property("background").value<QQuickItem *>();
    QTRY_COMPARE(background->property("color").value<QColor>(), QColor(0xff, 0x4f, 0x4f));
    auto *glyph = close->findChild<QQuickItem *>(QStringLiteral("glyph"));
    QTRY_COMPARE(glyph->property("color").value<QColor>(), QColor(Qt::white));
    QCOMPARE(close->property("tip").toString(), QStringLiteral("Tutup"));
}

void ControlsTest::dockButtonsFromTheKeyboard()
{
    Countdown *cd = m_rig.countdown();
    hover();
    // Tab reaches the dock's buttons (not the window buttons) and rings them.
    QQuickItem *start = item("btnStart");
    // Up to eight Tabs to reach the start button; at every step the focus must avoid the window
    // buttons.
    for (int i = 0; i < 8 && !start->hasActiveFocus(); ++i) {
        QTest::keyClick(m_rig.window(), Qt::Key_Tab);
        QQuickItem *focused = m_rig.window()->activeFocusItem();
        QVERIFY(focused != item("btnMin") && focused != item("btnClose"));
    }
    QVERIFY(start->hasActiveFocus());
    QVERIFY(start->property("visualFocus").toBool());
    auto *background = start->property("background").value<QQuickItem *>();
    // Keyboard focus shows as a 1 px border on the button's background.
    QCOMPARE(background->property("border").value<QObject *>()->property("width").toReal(), 1.0);

    // Return and Enter click it; Space stays the view's shortcut, once.
    QTest::keyClick(m_rig.window(), Qt::Key_Return);
    QVERIFY(cd->running());
    // Return started it and Enter pauses it; the Space after them toggles exactly once more.
    QTest::keyClick(m_rig.window(), Qt::Key_Enter);
    QVERIFY(!cd->running());
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QVERIFY(cd->running());

    // A click moves the focus without a ring.
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre("btnReset"));
    QVERIFY(cd->idle());
    QVERIFY(item("btnReset")->hasActiveFocus());
    // Neither the clicked button nor the one focused before shows the ring.
    QVERIFY(!item("btnReset")->property("visualFocus").toBool());
    QVERIFY(!start->property("visualFocus").toBool());
}

void ControlsTest::pressDraggedOffIsNoClick()
{
    Countdown *cd = m_rig.countdown();
    hover();
    QQuickItem *start = item("btnStart");
    QTest::mousePress(m_rig.window(), Qt::LeftButton, {}, centre("btnStart"));
    QVERIFY(start->property("pressed").toBool());
    // 40 px above the centre, off the button; leaving it clears pressed before the release.
    const QPoint off = centre("btnStart") + QPoint(0, -40);
    QTest::mouseMove(m_rig.window(), off);
    QTRY_VERIFY(!start->property("pressed").toBool());
    QTest::mouseRelease(m_rig.window(), Qt::LeftButton, {}, off);
    QVERIFY(!cd->running());
    // Nor does the secondary button click.
    QTest::mouseClick(m_rig.window(), Qt::RightButton, {}, centre("btnStart"));
    QVERIFY(!cd->running());
    QCOMPARE(m_requests->count(), 0);
}

void ControlsTest::buttonsCarryTheirNamesForAssistiveTools_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("focusable");
    QTest::newRow("start") << QByteArray("btnStart") << "Start" << true;
    QTest::newRow("move") << QByteArray("btnMove") << "Geser jendela (tahan & seret)" << true;
    // Not focusable, which matches Tab never landing on the window buttons.
    QTest::newRow("close") << QByteArray("btnClose") << "Tutup" << false;
}

void ControlsTest::buttonsCarryTheirNamesForAssistiveTools()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, name);
    QFETCH(bool, focusable);
    // Read from what the view declares: switching the platform's
    // accessibility on would outlive this test.
    QQuickItem *it = item(button.constData());
    const auto attached = [it](const char *property) {
        // Reads an attached property by its dotted name in the item's own QML context.
        return QQmlProperty(it, QLatin1String(property), qmlContext(it)).read();
    };
    QCOMPARE(attached("Accessible.role").toInt(), int(QAccessible::Button));
    QCOMPARE(attached("Accessible.name").toString(), name);
    QCOMPARE(attached("Accessible.focusable").toBool(), focusable);
}

void ControlsTest::pinFlipsSticky()
{
    Preferences *prefs = m_rig.prefs();
    Controls *controls = m_rig.overlay()->controls();
    const bool before = prefs->sticky();
    // Before any click the pin shows the stored preference.
    QCOMPARE(controls->pinOn(), before);
    hover();
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre("btnPin"));
    QCOMPARE(prefs->sticky(), !before);
    QCOMPARE(controls->pinOn(), !before);
    // The tip describes the new state and offers the opposite action.
    QCOMPARE(item("btnPin")->property("tip").toString(),
             before ? QStringLiteral("Sticky nonaktif \u2014 klik untuk aktifkan")
                    : QStringLiteral("Sticky aktif \u2014 klik untuk matikan"));
    // The second click returns sticky to its value at the start.
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre("btnPin"));
    QCOMPARE(prefs->sticky(), before);
}

void ControlsTest::settingsButtonOpensTheSheet()
{
    hover();
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre("btnSettings"));
    QVERIFY(m_rig.overlay()->settingsOpen());
}

void ControlsTest::smallWindowKeepsTheDockWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("chromeShown");
    // The chrome is hidden only when the window is both narrow and low: 300 x 75 and 150 x 90 each
    // show it.
    QTest::newRow("smallest 110 x 56") << QSize(110, 56) << false;
    QTest::newRow("150 x 64") << QSize(150, 64) << false;
    QTest::newRow("207 x 75") << QSize(207, 75) << false;
    QTest::newRow("wide but low 300 x 75") << QSize(300, 75) << true;
    QTest::newRow("narrow but tall 150 x 90") << QSize(150, 90) << true;
}

void ControlsTest::smallWindowKeepsTheDockWhole()
{
    QFETCH(QSize, size);
    QFETCH(bool, chromeShown);
    m_rig.window()->resize(size);
    // Waits for the view to take the new size before anything is measured.
    QTRY_COMPARE(m_rig.window()->contentItem()->size(), QSizeF(size));
    hover();
    QQuickItem *chrome = item("chrome");
    QQuickItem *dock = item("dock");
    QTRY_COMPARE(chrome->isVisible(), chromeShown);
    // Where the window buttons show, they never cover the dock.
    if (chrome->isVisible())
        QVERIFY(!chrome->mapRectToScene(chrome->boundingRect())
                     .intersects(dock->mapRectToScene(dock->boundingRect())));

    // The top of the start button, where the window buttons used to lie,
    // starts and pauses the countdown; nothing is minimized or closed.
    QQuickItem *start = item("btnStart");
    QTRY_COMPARE(item("dockLayer")->opacity(), 1.0);
    const QRectF box = start->mapRectToScene(start->boundingRect());
    Countdown *cd = m_rig.countdown();
    // Two points 4 px below the start button's top: its centre, and 3 px in from its right end or
    // from 9 px inside the window's right edge, whichever lies further left. Each click must flip
    // running.
    for (QPointF at : {QPointF(box.center().x(), box.top() + 4),
                       QPointF(qMin(box.right(), size.width() - 9.0) - 3, box.top() + 4)}) {
        const bool wasRunning = cd->running();
        QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, at.toPoint());
        QCOMPARE(cd->running(), !wasRunning);
    }
    QCOMPARE(m_requests->count(), 0);
}

void ControlsTest::narrowWindowOverhang()
{
    m_rig.window()->resize(110, 220);
    QTRY_COMPARE(m_rig.window()->contentItem()->width(), 110.0);
    QQuickItem *dock = item("dock");
    // The 179 px dock is centred in 110 px, so it overhangs by (110 - 179) / 2 = -34.5 on each
    // side, and its bottom sits 10 px above the window's.
    QTRY_COMPARE(dock->x(), -34.5);
    QCOMPARE(dock->size(), QSizeF(179, 47));
    QCOMPARE(dock->y() + dock->height(), m_rig.window()->height() - 10.0);

    // Half a pixel of the pin and of the settings button lies inside the view.
    hover();
    const QRectF pin = item("btnPin")->mapRectToScene(QRectF(0, 0, 29, 29));
    const QRectF settings = item("btnSettings")->mapRectToScene(QRectF(0, 0, 29, 29));
    QCOMPARE(pin.right(), 0.5);
    QCOMPARE(settings.left(), 109.5);
}

void ControlsTest::screenshot()
{
    // Skipped unless the variable names a file. Otherwise it waits for both layers to show fully,
    // and 100 ms more, before grabbing.
    const QByteArray path = qgetenv("QUELVARO_CONTROLS_SHOT");
    if (path.isEmpty())
        QSKIP("set QUELVARO_CONTROLS_SHOT to a file name to save the revealed controls");
    hover();
    QTRY_COMPARE(item("dockLayer")->opacity(), 1.0);
    QTRY_COMPARE(item("chromeLayer")->opacity(), 1.0);
    QTest::qWait(100);
    const QImage shot = m_rig.window()->grabWindow();
    QVERIFY(shot.save(QString::fromLocal8Bit(path)));
}

// Creates a GUI application, which the shown window needs.
QTEST_MAIN(ControlsTest)
#include "tst_controls.moc"
