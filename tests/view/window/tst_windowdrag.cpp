/*
 * Moves and resizes the real window by running xdotool as a subprocess, so the pointer input comes
 * from the X server itself. Each xdo call waits 60 ms so the events reach the window before the
 * next step. Because the window manager applies geometry and state changes asynchronously, results
 * are read back through QTRY waits. init places the window at a known position and pauses, so that
 * presses from the previous test don't join into a double click. A full-window MouseArea probe
 * counts the presses that reach the view, separating presses taken by the resize band from those
 * the view receives. Requests sent to the host are checked the same way as pointer gestures.
 */
#include "shell/WindowHost.h"
#include "tests/support/ViewRig.h"
#include "view/window/WinCall.h"

#include <QProcess>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Makes the statically linked plugin's QML module available to the engine that loads the view.
Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::shell;
using namespace quelvaro::view;

// The real window under a real window manager, driven by real pointer input
// (the system move and resize belong to the window manager, which synthetic
// Qt events never reach).
class WindowDragTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dragOnTheFaceMovesTheWindow();
    void doublePressMaximizesAndRestores();
    void otherButtonsNeitherMoveNorMaximize_data();
    void otherButtonsNeitherMoveNorMaximize();
    void bandResizesAndKeepsPressesFromTheView();
    void bandIsOffWhileMaximized();
    void bandTakesPressesAfterAButtonWasHovered();
    void maximizedWindowNeverResizes_data();
    void maximizedWindowNeverResizes();
    void minimumSizeHolds();
    void topmostFollowsTheLastRequest();

private:
    bool xdo(const QStringList &args);
    bool pointerTo(QPoint local);
    // The centre of the 380×220 window, away from every edge band.
    QPoint facePoint() const { return QPoint(190, 110); }
    QQuickItem *addProbe();
    bool maximized() const { return m_rig.window()->windowStates().testFlag(Qt::WindowMaximized); }
    void toggleByDoublePress();

    test::ViewRig m_rig;
    // Owns the probe created by addProbe; empty when a test has none.
    std::unique_ptr<QObject> m_probe;
};

void WindowDragTest::initTestCase()
{
    // Every test needs X11 and xdotool, so on any other platform the whole case is skipped.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (scripts/with-desktop)");
    QVERIFY2(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0,
             "xdotool is missing");
}

void WindowDragTest::init()
{
    QVERIFY2(m_rig.load(), qPrintable(m_rig.error()));
    m_rig.window()->setPosition(400, 300);
    // The window manager applies the move asynchronously, so this waits until the position is
    // reported.
    QTRY_COMPARE(m_rig.window()->position(), QPoint(400, 300));
    // Far from the last press, so no press here counts as a second click.
    QTest::qWait(500);
}

void WindowDragTest::cleanup()
{
    // Releases button 1 in case a failed check returned mid-drag, so the button isn't left held
    // for the next test.
    xdo({"mouseup", "1"});
    // The probe is deleted before the rig resets, while its parent window still exists.
    m_probe.reset();
    m_rig.reset();
}

bool WindowDragTest::xdo(const QStringList &args)
{
    // xdotool exits with 0 on success, and any other status becomes false.
    const bool ok = QProcess::execute(QStringLiteral("xdotool"), args) == 0;
    QTest::qWait(60); // let the server's events reach the window
    return ok;
}

bool WindowDragTest::pointerTo(QPoint local)
{
    // xdotool takes screen coordinates, so window-local points are mapped to global ones first.
    const QPoint p = m_rig.window()->mapToGlobal(local);
    return xdo({"mousemove", QString::number(p.x()), QString::number(p.y())});
}

QQuickItem *WindowDragTest::addProbe()
{
    // Counts every press that reaches the view, anywhere in the window.
    QQmlComponent component(m_rig.engine());
    // z 1000 keeps the probe above the rest of the view, and all buttons are accepted so that any
    // press reaching the view is counted.
    component.setData("import QtQuick\nMouseArea { anchors.fill: parent; z: 1000; "
                      "acceptedButtons: Qt.AllButtons; property int presses: 0; "
                      "onPressed: presses++ }",
                      QUrl());
    m_probe.reset(component.create());
    auto *item = qobject_cast<QQuickItem *>(m_probe.get());
    if (item)
        item->setParentItem(m_rig.window()->contentItem());
    return item;
}

void WindowDragTest::toggleByDoublePress()
{
    // Held the way a hand holds a button, each press well inside the
    // double-click interval of the one before.
    QVERIFY(pointerTo(facePoint()));
    // Two press-release pairs with only the 60 ms xdo waits between them.
    for (int press = 0; press < 2; ++press) {
        QVERIFY(xdo({"mousedown", "1"}));
        QVERIFY(xdo({"mouseup", "1"}));
    }
}

void WindowDragTest::dragOnTheFaceMovesTheWindow()
{
    const QPoint start = m_rig.window()->position();
    QVERIFY(pointerTo(facePoint()));
    QVERIFY(xdo({"mousedown", "1"}));
    // Four steps of (15, 10) add up to (60, 40), the offset expected once the move settles.
    for (int step = 1; step <= 4; ++step)
        QVERIFY(xdo({"mousemove_relative", "--", "15", "10"}));
    QVERIFY(xdo({"mouseup", "1"}));
    QTRY_COMPARE(m_rig.window()->position(), start + QPoint(60, 40));
    // A move on the face must leave the size unchanged.
    QCOMPARE(m_rig.window()->size(), QSize(380, 220));
}

void WindowDragTest::doublePressMaximizesAndRestores()
{
    toggleByDoublePress();
    QTRY_VERIFY(maximized());
    QTRY_VERIFY(m_rig.window()->width() > 1000);
    QTest::qWait(500);
    toggleByDoublePress();
    QTRY_VERIFY(!maximized());
    // Restoring brings back the exact 380×220 size the window had before maximizing.
    QTRY_COMPARE(m_rig.window()->size(), QSize(380, 220));
}

void WindowDragTest::otherButtonsNeitherMoveNorMaximize_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("secondary") << "3";
    QTest::newRow("middle") << "2";
}

void WindowDragTest::otherButtonsNeitherMoveNorMaximize()
{
    QFETCH(QString, button);
    const QPoint start = m_rig.window()->position();
    QVERIFY(pointerTo(facePoint()));
    // A double click with the other button, followed by a drag with it, covers both the maximize
    // gesture and the move gesture.
    QVERIFY(xdo({"click", "--repeat", "2", "--delay", "80", button}));
    QVERIFY(xdo({"mousedown", button}));
    QVERIFY(xdo({"mousemove_relative", "--", "40", "30"}));
    QVERIFY(xdo({"mouseup", button}));
    // Nothing should change, so a fixed wait stands in for a condition to poll.
    QTest::qWait(300);
    QVERIFY(!maximized());
    QCOMPARE(m_rig.window()->position(), start);
}

void WindowDragTest::bandResizesAndKeepsPressesFromTheView()
{
    QQuickItem *probe = addProbe();
    QVERIFY(probe);
    const QPoint start = m_rig.window()->position();

    // Over the right band: the resize cursor, and a drag widens the window.
    QVERIFY(pointerTo(QPoint(m_rig.window()->width() - 3, 110)));
    // Three pixels from the right edge lies inside the right band.
    QCOMPARE(m_rig.window()->cursor().shape(), Qt::SizeHorCursor);
    QVERIFY(xdo({"mousedown", "1"}));
    for (int step = 1; step <= 5; ++step)
        QVERIFY(xdo({"mousemove_relative", "--", "10", "0"}));
    QVERIFY(xdo({"mouseup", "1"}));
    // Five steps of 10 px widen the window from 380 to 430.
    QTRY_COMPARE(m_rig.window()->width(), 430);
    QCOMPARE(m_rig.window()->height(), 220);

    // The top-left corner moves the corner and keeps the opposite one.
    QVERIFY(pointerTo(QPoint(1, 1)));
    QCOMPARE(m_rig.window()->cursor().shape(), Qt::SizeFDiagCursor);
    QVERIFY(xdo({"mousedown", "1"}));
    for (int step = 1; step <= 4; ++step)
        QVERIFY(xdo({"mousemove_relative", "--", "5", "5"}));
    QVERIFY(xdo({"mouseup", "1"}));
    // Four steps of (5, 5) move the top-left corner by (20, 20) and shrink 430×220 to 410×200,
    // while the bottom-right corner stays put.
    QTRY_COMPARE(m_rig.window()->geometry(), QRect(start + QPoint(20, 20), QSize(410, 200)));
    // The two drags were taken by the band, so the view saw none of their presses.
    QCOMPARE(probe->property("presses").toInt(), 0);

    // Inside the band the view gets its presses, and its own cursor back.
    QVERIFY(pointerTo(facePoint()));
    QCOMPARE(m_rig.window()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(xdo({"click", "1"}));
    QTRY_COMPARE(probe->property("presses").toInt(), 1);
}

void WindowDragTest::bandIsOffWhileMaximized()
{
    toggleByDoublePress();
    QTRY_VERIFY(maximized());
    QTRY_VERIFY(m_rig.window()->width() > 1000);
    QQuickItem *probe = addProbe();
    // The left edge at mid-height would be inside the band if the band were active.
    QVERIFY(pointerTo(QPoint(1, m_rig.window()->height() / 2)));
    QVERIFY(m_rig.window()->cursor().shape() != Qt::SizeHorCursor);
    QVERIFY(xdo({"click", "1"}));
    QTRY_COMPARE(probe->property("presses").toInt(), 1);
}

void WindowDragTest::bandTakesPressesAfterAButtonWasHovered()
{
    QQuickItem *close = m_rig.item("btnClose");
    QVERIFY(close);
    const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
    QVERIFY(pointerTo(centre.toPoint()));
    QTRY_VERIFY(close->property("hovered").toBool());
    QTest::qWait(1000); // long enough for its tooltip

    // Just above the button's middle, inside the top band and on the button.
    const QPoint inBand(int(centre.x()), 6);
    // The chosen point is on the close button as well as in the top band, so the test shows that
    // the band wins.
    QVERIFY(close->contains(close->mapFromScene(inBand)));
    QVERIFY(pointerTo(inBand));
    QCOMPARE(m_rig.window()->cursor().shape(), Qt::SizeVerCursor);
    // Once the band takes the pointer, the button must lose its hover state.
    QTRY_VERIFY(!close->property("hovered").toBool());

    const QRect before = m_rig.window()->geometry();
    QVERIFY(xdo({"mousedown", "1"}));
    for (int step = 1; step <= 3; ++step)
        QVERIFY(xdo({"mousemove_relative", "--", "0", "-20"}));
    QVERIFY(xdo({"mouseup", "1"}));
    // Three steps of -20 px move only the top edge, by 60 px in all.
    QTRY_COMPARE(m_rig.window()->geometry(), before.adjusted(0, -60, 0, 0));
    QVERIFY(m_rig.window()->isVisible());
}

void WindowDragTest::maximizedWindowNeverResizes_data()
{
    QTest::addColumn<QByteArray>("handle");
    QTest::newRow("west") << QByteArray("rszW");
    QTest::newRow("south-east") << QByteArray("rszSE");
}

void WindowDragTest::maximizedWindowNeverResizes()
{
    QFETCH(QByteArray, handle);
    toggleByDoublePress();
    QTRY_VERIFY(maximized());
    QTRY_VERIFY(m_rig.window()->width() > 1000);
    QTest::qWait(300);
    const QRect full = m_rig.window()->geometry();

    // The view's own handle: the band is off while maximized, the handle is not.
    QQuickItem *item = m_rig.item(handle.constData());
    QVERIFY(item);
    // Two pixels in from the handle's left edge and halfway down its height.
    QVERIFY(pointerTo(item->mapToScene(QPointF(2, item->height() / 2)).toPoint()));
    QVERIFY(xdo({"mousedown", "1"}));
    for (int step = 1; step <= 3; ++step)
        QVERIFY(xdo({"mousemove_relative", "--", "-20", "-20"}));
    QVERIFY(xdo({"mouseup", "1"}));
    QTest::qWait(300);
    // The handle drag must leave both the maximized state and the full geometry unchanged.
    QVERIFY(maximized());
    QCOMPARE(m_rig.window()->geometry(), full);

    // Nor by a request.
    QFuture<void> done =
        winCall(m_rig.host(), this, [](WindowHost &h) { return h.beginResize("East"); });
    // Waits until the host request has completed before moving the pointer, so any resize it
    // started would follow the move.
    QVERIFY(QTest::qWaitFor([&] { return done.isFinished(); }));
    QVERIFY(xdo({"mousemove_relative", "--", "-30", "0"}));
    QCOMPARE(m_rig.window()->geometry(), full);

    QTest::qWait(500);
    toggleByDoublePress();
    QTRY_VERIFY(!maximized());
    QTRY_COMPARE(m_rig.window()->size(), QSize(380, 220));
}

void WindowDragTest::minimumSizeHolds()
{
    // Dragging the bottom-right corner far past the top-left one.
    QVERIFY(pointerTo(QPoint(m_rig.window()->width() - 2, m_rig.window()->height() - 2)));
    QVERIFY(xdo({"mousedown", "1"}));
    for (int step = 1; step <= 5; ++step)
        QVERIFY(xdo({"mousemove_relative", "--", "-100", "-60"}));
    QVERIFY(xdo({"mouseup", "1"}));
    QTRY_COMPARE(m_rig.window()->size(), QSize(110, 56));

    // Nor by a request.
    QFuture<void> done =
        winCall(m_rig.host(), this, [](WindowHost &h) { return h.setLogicalSize(40, 20); });
    QVERIFY(QTest::qWaitFor([&] { return done.isFinished(); }));
    QTest::qWait(200);
    // A request for 40×20, below the minimum, leaves the size where it was.
    QCOMPARE(m_rig.window()->size(), QSize(110, 56));
}

void WindowDragTest::topmostFollowsTheLastRequest()
{
    auto above = [&] {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {"-id", QString::number(m_rig.window()->winId()), "_NET_WM_STATE"});
        xprop.waitForFinished();
        // Reads the window manager's state list for the window and looks for the above flag.
        return xprop.readAllStandardOutput().contains("_NET_WM_STATE_ABOVE");
    };
    QTRY_VERIFY(above()); // topmost from creation

    // Issued without waiting, as the pin and the sticky timer do.
    m_rig.host()->setTopmost(true);
    m_rig.host()->setTopmost(true);
    // Only the last of the three requests decides the outcome, even though none of them waits for
    // the one before.
    QFuture<void> last = m_rig.host()->setTopmost(false);
    QVERIFY(QTest::qWaitFor([&] { return last.isFinished(); }));
    QTRY_VERIFY(!above());
    // Qt's own stays-on-top flag must follow the request as well as the window manager's state.
    QVERIFY(!m_rig.window()->flags().testFlag(Qt::WindowStaysOnTopHint));

    last = m_rig.host()->setTopmost(true);
    QVERIFY(QTest::qWaitFor([&] { return last.isFinished(); }));
    QTRY_VERIFY(above());
    QVERIFY(m_rig.window()->isVisible());
}

QTEST_MAIN(WindowDragTest)
#include "tst_windowdrag.moc"
