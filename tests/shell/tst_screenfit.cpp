// Where a window goes when the screens change under it.
#include "shell/ScreenFit.h"

#include <QtTest>

using quelvaro::shell::keptOnScreen;

class ScreenFitTest : public QObject
{
    Q_OBJECT

private slots:
    void kept_data();
    void kept();
};

void ScreenFitTest::kept_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<std::optional<QPoint>>("expected");

    // All screens share one desktop space: right starts where full ends at x 1920, and left runs
    // from x -1280 to 0 and from y 200 to 1224.
    const QRect full(0, 0, 1920, 1080);
    const QRect small(0, 0, 1280, 720);
    const QRect right(1920, 0, 1024, 768); // a projector right of the laptop
    const QRect left(-1280, 200, 1280, 1024);
    // An empty optional is the expected answer when the window may stay where it is.
    const std::optional<QPoint> stays;

    QTest::newRow("on the screen") << QRect(1500, 56, 380, 220) << QList{full} << stays;
    // Only 38 of the window's 380 px width lie on the 1280 px screen, so it moves to x 1280 - 380
    // = 900 and keeps its y.
    QTest::newRow("screen shrunk under it")
        << QRect(1242, 56, 380, 220) << QList{small} << std::optional(QPoint(900, 56));
    // Here 190 of 380 px are on screen, exactly half, and the window is left alone.
    QTest::newRow("half on stays") << QRect(1090, 56, 380, 220) << QList{small} << stays;
    QTest::newRow("mostly below") << QRect(100, 650, 380, 220) << QList{small}
                                  << std::optional(QPoint(100, 500));
    QTest::newRow("wholly off, beyond a corner")
        << QRect(3000, 2000, 380, 220) << QList{small} << std::optional(QPoint(900, 500));
    QTest::newRow("projector removed")
        << QRect(2400, 300, 380, 220) << QList{full} << std::optional(QPoint(1540, 300));
    QTest::newRow("still on the projector")
        << QRect(2400, 300, 380, 220) << QList{full, right} << stays;
    QTest::newRow("across two screens counts both")
        << QRect(1700, 56, 380, 220) << QList{full, right} << stays;
    // Only 160 px lie on left, so the window is pulled fully into left at its edge, x -1280,
    // rather than onto full.
    QTest::newRow("nearest of two: the left one")
        << QRect(-1500, 300, 380, 220) << QList{left, full} << std::optional(QPoint(-1280, 300));
    // The window sits below left, whose bottom is at 1224, so it rises to y 1224 - 220 = 1004 and
    // keeps its x.
    QTest::newRow("in the gap below a taller screen")
        << QRect(-600, 1300, 380, 220) << QList{left, full} << std::optional(QPoint(-600, 1004));
    QTest::newRow("larger than the screen: its top left")
        << QRect(900, 400, 1400, 800) << QList{small} << std::optional(QPoint(0, 0));
    // The same screen listed twice still gives 130 px on screen, not 260, so the window moves just
    // as it would with one screen.
    QTest::newRow("mirrored screens count once")
        << QRect(1150, 56, 380, 220) << QList{small, small} << std::optional(QPoint(900, 56));
    // With no screens at all, the window is not moved.
    QTest::newRow("no screens") << QRect(5000, 56, 380, 220) << QList<QRect>() << stays;
}

void ScreenFitTest::kept()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, screens);
    QFETCH(std::optional<QPoint>, expected);
    QCOMPARE(keptOnScreen(window, screens), expected);
}

QTEST_APPLESS_MAIN(ScreenFitTest)
#include "tst_screenfit.moc"
