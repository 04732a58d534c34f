/*
 * Tests how a mouse press is turned into a window move, a maximize toggle or nothing, and the
 * pieces that decision rests on. The decision rows build chains of marked items from short text
 * through chainOf and pass them to decidePress. pressesOnARealScene builds the same kind of chain
 * from a real QML scene with pressedItem and pressChain, so the scene's hit-testing feeds the same
 * decision. The remaining tests cover counting repeated presses with ClickCounter, which edges of
 * the resize band a point falls on, and moving and resizing through WindowHost on a platform with
 * no system move or resize.
 */
#include "shell/DragRegions.h"
#include "shell/WindowHost.h"
#include "shell/platform/qt/ResizeBand.h"

#include <QCursor>
#include <QQuickWindow>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

using namespace quelvaro;
using namespace quelvaro::shell;

// Lets PressAction be used as a QTest data column.
Q_DECLARE_METATYPE(quelvaro::shell::PressAction)

namespace {

// A chain written innermost first: "s" self, "t" subtree, "b" blocked,
// "-" no mark; a trailing "c" makes the item clickable. "time:s dial:s"
std::vector<PressLink> chainOf(const QString &text)
{
    std::vector<PressLink> chain;
    // Skipping empty parts means an empty string gives an empty chain, and repeated spaces are
    // ignored.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        PressLink link;
        // A trailing "c" only marks the item clickable; the first letter alone picks the mark, so
        // "sc" is a clickable Self and "-c" a clickable item with no mark.
        link.clickable = word.endsWith(QLatin1Char('c'));
        switch (word.front().toLatin1()) {
        case 's':
            link.mark = DragMark::Self;
            break;
        case 't':
            link.mark = DragMark::Subtree;
            break;
        case 'b':
            link.mark = DragMark::Blocked;
            break;
        // Any other first letter, including "-", gives no mark.
        default:
            link.mark = DragMark::None;
            break;
        }
        chain.push_back(link);
    }
    return chain;
}

} // namespace

class DragRegionsTest : public QObject
{
    Q_OBJECT
private slots:
    void decision_data();
    void decision();
    void pressesOnARealScene_data();
    void pressesOnARealScene();
    void clickCount();
    void bandEdges_data();
    void bandEdges();
    void withoutAWindowManagerTheWindowFollowsThePointer();
};

void DragRegionsTest::decision_data()
{
    QTest::addColumn<QString>("chain");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<PressAction>("action");
    // Buttons are stored as ints and turned back into Qt::MouseButton in decision().
    const int L = Qt::LeftButton, R = Qt::RightButton, M = Qt::MiddleButton;
    const auto move = PressAction::Move, max = PressAction::ToggleMaximize,
               none = PressAction::None;

    // The first word is the pressed item itself, so here the pressed item is Self and its two
    // ancestors are unmarked.
    QTest::newRow("self on the pressed item") << "s - -" << L << 1 << move;
    QTest::newRow("double press on self") << "s" << L << 2 << max;
    // The rows expect an action only for one or two left-button presses; three, zero or another
    // button all give None.
    QTest::newRow("triple press is the view's") << "s" << L << 3 << none;
    QTest::newRow("secondary button") << "s" << R << 1 << none;
    QTest::newRow("middle button double") << "s" << M << 2 << none;
    // Self counts only on the pressed item, while Subtree counts at any distance outward.
    QTest::newRow("self further out does not count") << "- s" << L << 1 << none;
    QTest::newRow("subtree further out counts") << "- - t" << L << 1 << move;
    QTest::newRow("subtree double further out") << "- t" << L << 2 << max;
    // Blocked ends the walk outward before the outer Subtree is reached.
    QTest::newRow("blocked ends the search") << "- b t" << L << 1 << none;
    QTest::newRow("blocked on the item itself") << "b t" << L << 1 << none;
    // An unmarked clickable item also ends the walk, but a clickable item that has its own mark
    // follows that mark.
    QTest::newRow("clickable without a mark ends it") << "-c t" << L << 1 << none;
    QTest::newRow("clickable inside a self area") << "-c s" << L << 2 << none;
    QTest::newRow("clickable ancestor ends it") << "- -c t" << L << 1 << none;
    QTest::newRow("marked clickable follows its mark") << "sc" << L << 1 << move;
    QTest::newRow("marked subtree clickable") << "- tc" << L << 1 << move;
    QTest::newRow("no marks at all") << "- - -" << L << 1 << none;
    QTest::newRow("empty chain") << "" << L << 1 << none;
    // The walk stops at the first link that decides, so an inner Self wins before the outer
    // Blocked is reached.
    QTest::newRow("inner self wins over outer blocked") << "s b" << L << 1 << move;
    QTest::newRow("no click count") << "s" << L << 0 << none;
}

void DragRegionsTest::decision()
{
    QFETCH(QString, chain);
    QFETCH(int, button);
    QFETCH(int, clicks);
    QFETCH(PressAction, action);
    QCOMPARE(decidePress(Qt::MouseButton(button), clicks, chainOf(chain)), action);
}

void DragRegionsTest::pressesOnARealScene_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<PressAction>("action");
    QTest::newRow("stage outside the dial") << QPointF(2, 2) << PressAction::Move;
    QTest::newRow("dial") << QPointF(30, 30) << PressAction::Move;
    QTest::newRow("time text") << QPointF(100, 60) << PressAction::Move;
    QTest::newRow("button on the dial") << QPointF(165, 15) << PressAction::None;
    QTest::newRow("text field") << QPointF(15, 95) << PressAction::None;
    QTest::newRow("label") << QPointF(165, 95) << PressAction::None;
    QTest::newRow("disabled watermark lets presses through")
        << QPointF(100, 30) << PressAction::Move;
    QTest::newRow("tab-focusable area") << QPointF(60, 95) << PressAction::None;
    // An item that takes no pointer input is not pressed: the press lands on
    // what lies beneath, as Qt Quick delivers it.
    QTest::newRow("plain item on the dial lets presses through")
        << QPointF(110, 95) << PressAction::Move;
}

void DragRegionsTest::pressesOnARealScene()
{
    QFETCH(QPointF, at);
    QFETCH(PressAction, action);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // Points are in stage coordinates and the dial starts at (10, 10). For example, (165, 15) is
    // (155, 5) in the dial, inside the Button at x 145 to 175 and y 0 to 30, so the press is not a
    // move. (100, 30) is (90, 20) in the dial, under the disabled watermark, so the press reaches
    // the dial.
    component.setData(R"(
        import QtQuick
        import QtQuick.Controls.Basic
        Item {
            width: 200; height: 120
            property Item stage: this
            Rectangle {
                objectName: "dial"; x: 10; y: 10; width: 180; height: 100
                Text { objectName: "time"; x: 60; y: 30; width: 80; height: 40; text: "10:00" }
                Button { x: 145; y: 0; width: 30; height: 30 }
                TextField { x: 0; y: 75; width: 30; height: 20 }
                Label { x: 145; y: 75; width: 30; height: 20; text: "x" }
                Item { x: 40; y: 75; width: 30; height: 20; activeFocusOnTab: true }
                Item { objectName: "plain"; x: 90; y: 75; width: 30; height: 20 }
                Text { objectName: "watermark"; x: 0; y: 0; width: 180; height: 40; z: 5;
                       enabled: false; text: "watermark" }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *stage = qobject_cast<QQuickItem *>(root.get());
    // Only the stage, the dial and the time text are marked Self; every other item carries no
    // mark.
    setDragMark(stage, DragMark::Self);
    setDragMark(stage->findChild<QQuickItem *>("dial"), DragMark::Self);
    setDragMark(stage->findChild<QQuickItem *>("time"), DragMark::Self);

    // pressedItem finds the item that takes the press at this point, and pressChain lists it and
    // then its ancestors outward.
    const std::vector<PressLink> chain = pressChain(pressedItem(stage, at));
    QCOMPARE(decidePress(Qt::LeftButton, 1, chain), action);
    // Wherever one press moves the window, a double press must toggle maximize.
    if (action == PressAction::Move)
        QCOMPARE(decidePress(Qt::LeftButton, 2, chain), PressAction::ToggleMaximize);
}

void DragRegionsTest::clickCount()
{
    ClickCounter clicks;
    // Close presses of the same button count up, and the third counts as 3 rather than starting
    // again after a double press.
    QCOMPARE(clicks.press(Qt::LeftButton, {10, 10}, 1000), 1);
    QCOMPARE(clicks.press(Qt::LeftButton, {11, 10}, 1100), 2);
    QCOMPARE(clicks.press(Qt::LeftButton, {11, 11}, 1200), 3);
    // Too long a gap, a different button or a press far from the last one each start the count
    // again at 1. The left press at 5100 also restarts because the press just before it used the
    // right button.
    QCOMPARE(clicks.press(Qt::LeftButton, {11, 11}, 5000), 1);  // too late
    QCOMPARE(clicks.press(Qt::RightButton, {11, 11}, 5050), 1); // another button
    QCOMPARE(clicks.press(Qt::LeftButton, {11, 11}, 5100), 1);
    QCOMPARE(clicks.press(Qt::LeftButton, {90, 11}, 5150), 1); // moved away
}

void DragRegionsTest::bandEdges_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("edges");
    const int T = Qt::TopEdge, B = Qt::BottomEdge, L = Qt::LeftEdge, R = Qt::RightEdge;
    // 380 x 220 window, band 8 wide at the sides and 6 high at top and bottom.
    QTest::newRow("inside") << QPointF(190, 110) << 0;
    // The side bands reach 8 px in, so x 7.9 is on the left edge and x 8 is not; on the right, 380
    // - 8 = 372 is the first point in the band.
    QTest::newRow("left") << QPointF(0, 110) << L;
    QTest::newRow("left inner limit") << QPointF(7.9, 110) << L;
    QTest::newRow("past the left band") << QPointF(8, 110) << 0;
    QTest::newRow("right") << QPointF(379, 110) << R;
    QTest::newRow("right inner limit") << QPointF(372, 110) << R;
    // The top and bottom bands are 6 px high: y 5 is in the top band, and 220 - 6 = 214 is the
    // first row of the bottom band.
    QTest::newRow("top") << QPointF(190, 5) << T;
    QTest::newRow("past the top band") << QPointF(190, 6) << 0;
    QTest::newRow("bottom") << QPointF(190, 214) << B;
    QTest::newRow("top-left corner") << QPointF(1, 1) << (T | L);
    QTest::newRow("top-right corner under the window buttons") << QPointF(375, 3) << (T | R);
    QTest::newRow("bottom-left corner") << QPointF(2, 218) << (B | L);
    QTest::newRow("bottom-right corner") << QPointF(379, 219) << (B | R);
    // Points outside the window, including y 220 just past the last row, are on no edge.
    QTest::newRow("outside") << QPointF(-1, 110) << 0;
    QTest::newRow("outside below") << QPointF(100, 220) << 0;
}

void DragRegionsTest::bandEdges()
{
    QFETCH(QPointF, at);
    QFETCH(int, edges);
    // The band margins are given as left, top, right, bottom: 8, 6, 8, 6.
    QCOMPARE(int(bandEdgesAt(QSizeF(380, 220), at, QMarginsF(8, 6, 8, 6))), edges);
}

void DragRegionsTest::withoutAWindowManagerTheWindowFollowsThePointer()
{
    // The offscreen platform has no system move or resize, like an X
    // session without a window manager.
    QQuickWindow window;
    // The minimum size limits the later resize.
    window.setMinimumSize(QSize(110, 56));
    window.setGeometry(100, 100, 380, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowHost host(window);

    // The button is pressed before the move or resize begins, and the test waits for its future to
    // finish before moving, so the move happens after the operation has started.
    auto dragBy = [&](QPoint from, QPoint by, const std::function<QFuture<void>()> &begin) {
        QCursor::setPos(window.mapToGlobal(from));
        QTest::mousePress(&window, Qt::LeftButton, {}, from);
        QFuture<void> started = begin();
        QVERIFY(QTest::qWaitFor([&] { return started.isFinished(); }));
        const QPoint to = window.mapToGlobal(from + by);
        QTest::mouseMove(&window, window.mapFromGlobal(to));
        // Released where the pointer is, in the moved window's coordinates.
        QTest::mouseRelease(&window, Qt::LeftButton, {}, window.mapFromGlobal(to));
    };

    // A move by (30, -20) from (100, 100) should leave the window at (130, 80).
    dragBy(QPoint(190, 110), QPoint(30, -20), [&] { return host.beginMove(); });
    QTRY_COMPARE(window.position(), QPoint(130, 80));

    // Dragging the south-east corner by (-500, -500) would shrink the window below zero, so it
    // stops at the 110 x 56 minimum and keeps its (130, 80) position.
    dragBy(QPoint(190, 110), QPoint(-500, -500),
           [&] { return host.beginResize(ResizeEdge::SouthEast); });
    QTRY_COMPARE(window.geometry(), QRect(130, 80, 110, 56));
}

QTEST_MAIN(DragRegionsTest)
#include "tst_dragregions.moc"
