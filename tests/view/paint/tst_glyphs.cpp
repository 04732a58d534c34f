/*
 * Tests pathFromData, which turns SVG-style path strings into a QPainterPath: arc sweeps and
 * radius rules, relative and repeated commands, number syntax, and where parsing stops on bad
 * input. It then checks each Glyph outline's stroke width, covered extent and sample points inside
 * its 24-unit box, and that a Glyph paints scaled to its item size. Last, it checks that BoxShadow
 * renders a blurred, downward-shifted shadow only outside its box. Each data-driven slot reads its
 * rows from the matching _data function through QFETCH.
 */
#include "view/paint/BoxShadow.h"
#include "view/paint/Glyph.h"
#include "view/paint/PathData.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace quelvaro;
using namespace quelvaro::view;

// The glyphs' shapes in their 24-unit box, the path data they are built
// from, and the blurred box shadow.
class GlyphsTest : public QObject
{
    Q_OBJECT
private slots:
    void arcsFollowTheirSweep_data();
    void arcsFollowTheirSweep();
    void relativeAndRepeatedCommands();
    void malformedDataKeepsWhatCameBefore();
    void extentOfEachGlyph_data();
    void extentOfEachGlyph();
    void glyphDetails_data();
    void glyphDetails();
    void paintsAtTheItemSize();
    void shadowFollowsTheBoxOutside();
};

// Each axis is checked on its own, so the tolerance is per coordinate rather than a distance. The
// tight default suits exact end points; callers pass a looser one for points sampled along a
// curve.
static bool near(QPointF a, QPointF b, double tolerance = 1e-3)
{
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

// Each row gives the path data, the point halfway along the path's length, and the expected end
// point.
void GlyphsTest::arcsFollowTheirSweep_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QPointF>("midway");
    QTest::addColumn<QPointF>("end");
    // The end points are 20 apart, exactly one diameter for radius 10, so the centre is (10, 0).
    // In y-down coordinates, sweep 1 passes through the top point (10, -10).
    QTest::newRow("sweep 1 goes over the top")
        << "M0 0A10 10 0 0 1 20 0" << QPointF(10, -10) << QPointF(20, 0);
    QTest::newRow("sweep 0 goes under")
        << "M0 0A10 10 0 0 0 20 0" << QPointF(10, 10) << QPointF(20, 0);
    // Relative end: (3 + 9, 12 - 9) = (12, 3). The large arc with sweep 0 goes round a circle
    // centred at (12, 12). Its midpoint is the 45° point on the far side, 12 + 9·cos 45° ≈ 18.364
    // on both axes.
    QTest::newRow("large arc, relative")
        << "M3 12a9 9 0 1 0 9-9" << QPointF(18.364, 18.364) << QPointF(12, 3);
    // A radius of 1 cannot span 20 units, so the radii are scaled up to the smallest that reaches,
    // which is 10. That gives the same arc as the first row.
    QTest::newRow("radius too small is scaled up")
        << "M0 0A1 1 0 0 1 20 0" << QPointF(10, -10) << QPointF(20, 0);
    // Under the SVG arc rules, a zero radius draws a straight line, so the midpoint is halfway at
    // (10, 0).
    QTest::newRow("zero radius is a line")
        << "M0 0A0 5 0 0 1 20 0" << QPointF(10, 0) << QPointF(20, 0);
}

// The end point must match within 1e-3. The midpoint gets 0.05 because pointAtPercent walks the
// curve segments that QPainterPath uses to approximate the arc.
void GlyphsTest::arcsFollowTheirSweep()
{
    QFETCH(QString, data);
    QFETCH(QPointF, midway);
    QFETCH(QPointF, end);
    const QPainterPath path = pathFromData(data);
    QVERIFY2(near(path.currentPosition(), end), qPrintable(data));
    // On failure the message prints the measured midpoint, not the expected one.
    QVERIFY2(near(path.pointAtPercent(0.5), midway, 0.05),
             qPrintable(QStringLiteral("%1,%2")
                            .arg(path.pointAtPercent(0.5).x())
                            .arg(path.pointAtPercent(0.5).y())));
}

void GlyphsTest::relativeAndRepeatedCommands()
{
    // A move followed by more pairs draws lines; z returns to the subpath start.
    const QPainterPath square = pathFromData(u"m1 1 2 0 0 2-2 0z m5 0h1v1H5z");
    // After the first z the current point goes back to (1, 1), so "m5 0" starts the second shape
    // at (6, 1). That shape reaches x 7 and the first square reaches y 3, so the box is 6 by 2.
    // The point (4, 2) lies in the gap between the two shapes.
    QCOMPARE(square.boundingRect(), QRectF(1, 1, 6, 2));
    QVERIFY(square.contains(QPointF(2, 2)));
    QVERIFY(!square.contains(QPointF(4, 2)));
    QVERIFY(square.contains(QPointF(6.5, 1.5)));
    // One string covers an exponent (1e1), a comma separator, a leading-dot number (.5), and a
    // minus sign that also ends the previous number.
    QCOMPARE(pathFromData(u"M1e1,2.5L.5-1").currentPosition(), QPointF(0.5, -1));
}

// "L7" has no y value, so parsing stops there and the path keeps its point at (5, 5). Numbers with
// no command before them give an empty path, and so does no data at all.
void GlyphsTest::malformedDataKeepsWhatCameBefore()
{
    const QPainterPath path = pathFromData(u"M0 0L5 5L7");
    QCOMPARE(path.currentPosition(), QPointF(5, 5));
    QVERIFY(pathFromData(u"12 4").isEmpty());
    QVERIFY(pathFromData(u"").isEmpty());
}

// The extent is the bounding box of the glyph's coverage. The stroke width is 0 for glyphs that
// are only filled.
void GlyphsTest::extentOfEachGlyph_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QRectF>("extent");
    QTest::addColumn<double>("strokeWidth");
    // Round caps reach half the stroke width past each end.
    QTest::newRow("minimize") << int(Glyph::Minimize) << QRectF(3.8, 10.8, 16.4, 2.4) << 2.4;
    // Cross worked out: the lines run from 6 to 18. Adding the 1.2 cap on each side gives 4.8 to
    // 19.2, so the box is 14.4 wide.
    QTest::newRow("cross") << int(Glyph::Cross) << QRectF(4.8, 4.8, 14.4, 14.4) << 2.4;
    QTest::newRow("pin") << int(Glyph::Pin) << QRectF(4, 1, 16, 22) << 2.0;
    QTest::newRow("reset") << int(Glyph::Reset) << QRectF(2, 2, 20, 20) << 2.0;
    QTest::newRow("move") << int(Glyph::Move) << QRectF(1, 1, 22, 22) << 2.0;
    // Play and pause have no stroke, so their extent is the fill's own outline.
    QTest::newRow("play") << int(Glyph::Play) << QRectF(7, 4.5, 12.5, 15) << 0.0;
    QTest::newRow("pause") << int(Glyph::Pause) << QRectF(6.5, 4.5, 11, 15) << 0.0;
    QTest::newRow("sliders") << int(Glyph::Sliders) << QRectF(2, 1, 20, 22) << 2.0;
    // Same line ends as the cross (6 to 18), but with the finer 2.2 stroke: 6 - 1.1 = 4.9 and 18 +
    // 1.1 = 19.1.
    QTest::newRow("sheet cross") << int(Glyph::SheetCross) << QRectF(4.9, 4.9, 14.2, 14.2) << 2.2;
}

void GlyphsTest::extentOfEachGlyph()
{
    QFETCH(int, shape);
    QFETCH(QRectF, extent);
    QFETCH(double, strokeWidth);
    const GlyphOutline &outline = Glyph::outline(Glyph::Shape(shape));
    QCOMPARE(outline.strokeWidth, strokeWidth);
    const QRectF box = outline.coverage().boundingRect();
    // Allows 0.03 units on each side, since the box comes from an outline that includes curved
    // caps.
    const double tolerance = 0.03;
    QVERIFY2(std::abs(box.left() - extent.left()) < tolerance &&
                 std::abs(box.top() - extent.top()) < tolerance &&
                 std::abs(box.right() - extent.right()) < tolerance &&
                 std::abs(box.bottom() - extent.bottom()) < tolerance,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(box.left())
                            .arg(box.top())
                            .arg(box.right())
                            .arg(box.bottom())));
}

// Sample points that tell apart shapes sharing an extent. Each row says whether one point in the
// 24-unit box lies inside the coverage.
void GlyphsTest::glyphDetails_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("covered");

    // The reset arc runs through the bottom and the right, not the top left.
    QTest::newRow("reset: bottom of the arc") << int(Glyph::Reset) << QPointF(12, 21) << true;
    QTest::newRow("reset: right of the arc") << int(Glyph::Reset) << QPointF(21, 12) << true;
    QTest::newRow("reset: centre is empty") << int(Glyph::Reset) << QPointF(12, 12) << false;
    QTest::newRow("reset: arrow corner") << int(Glyph::Reset) << QPointF(3, 8) << true;
    QTest::newRow("reset: no arc at the top left") << int(Glyph::Reset) << QPointF(4, 4.5) << false;
    // The pin is an outline: hollow inside, its needle below.
    QTest::newRow("pin: inside the neck") << int(Glyph::Pin) << QPointF(12, 8.5) << false;
    QTest::newRow("pin: neck side") << int(Glyph::Pin) << QPointF(9, 8.5) << true;
    QTest::newRow("pin: head top") << int(Glyph::Pin) << QPointF(12, 2) << true;
    QTest::newRow("pin: head end") << int(Glyph::Pin) << QPointF(18, 4) << true;
    QTest::newRow("pin: base bottom") << int(Glyph::Pin) << QPointF(10, 17) << true;
    QTest::newRow("pin: inside the base") << int(Glyph::Pin) << QPointF(12, 14.8) << false;
    QTest::newRow("pin: needle") << int(Glyph::Pin) << QPointF(12, 21.5) << true;
    // The sliders' tracks are broken at their knobs.
    QTest::newRow("sliders: top gap") << int(Glyph::Sliders) << QPointF(12, 4) << false;
    QTest::newRow("sliders: top knob") << int(Glyph::Sliders) << QPointF(14, 2.5) << true;
    QTest::newRow("sliders: middle gap") << int(Glyph::Sliders) << QPointF(10, 12) << false;
    QTest::newRow("sliders: bottom knob") << int(Glyph::Sliders) << QPointF(16, 21.5) << true;
    // Play and pause are filled; the pause bars have rounded corners.
    QTest::newRow("play: inside") << int(Glyph::Play) << QPointF(11, 12) << true;
    QTest::newRow("play: outside the slant") << int(Glyph::Play) << QPointF(17, 7) << false;
    QTest::newRow("pause: left bar") << int(Glyph::Pause) << QPointF(8.5, 12) << true;
    QTest::newRow("pause: between the bars") << int(Glyph::Pause) << QPointF(12, 12) << false;
    QTest::newRow("pause: right bar") << int(Glyph::Pause) << QPointF(15.5, 12) << true;
    QTest::newRow("pause: rounded corner") << int(Glyph::Pause) << QPointF(6.6, 4.6) << false;
    QTest::newRow("move: arrowhead") << int(Glyph::Move) << QPointF(4, 10) << true;
    QTest::newRow("move: between arms") << int(Glyph::Move) << QPointF(6, 6) << false;
}

void GlyphsTest::glyphDetails()
{
    QFETCH(int, shape);
    QFETCH(QPointF, point);
    QFETCH(bool, covered);
    // Each row tests a single point with QPainterPath::contains on the coverage path.
    QCOMPARE(Glyph::outline(Glyph::Shape(shape)).coverage().contains(point), covered);
}

void GlyphsTest::paintsAtTheItemSize()
{
    // Drawn at 30 px (15 px at scale factor 2), the bar fills its rows crisply.
    Glyph glyph;
    glyph.setShape(Glyph::Minimize);
    glyph.setColor(Qt::white);
    // 30 px for 24 units is 1.25 px per unit, so y 10.8 to 13.2 maps to 13.5 to 16.5 px.
    glyph.setSize(QSizeF(30, 30));
    // Premultiplied ARGB cleared to transparent, so the alpha channel alone shows what was
    // painted.
    QImage image(30, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block, so painting has ended before any pixel is read.
        QPainter painter(&image);
        glyph.paint(&painter);
    }
    // The stroke spans y 10.8 to 13.2 units: 13.5 to 16.5 px.
    QCOMPARE(qAlpha(image.pixel(15, 14)), 255);
    QCOMPARE(qAlpha(image.pixel(15, 15)), 255);
    QCOMPARE(qAlpha(image.pixel(15, 12)), 0);
    QCOMPARE(qAlpha(image.pixel(15, 17)), 0);
    // Round caps: 1.2 units past (5, 12) reaches 4.75 px and no further.
    QVERIFY(qAlpha(image.pixel(5, 15)) > 100);
    // (5, 12) units is 6.25 px, and the 1.5 px cap reaches 4.75. Pixel 5 is inside that reach,
    // though its alpha may be softened by antialiasing, so only > 100 is asked. Pixel 3 ends at 4,
    // short of the cap.
    QCOMPARE(qAlpha(image.pixel(3, 15)), 0);
}

void GlyphsTest::shadowFollowsTheBoxOutside()
{
    BoxShadow shadow;
    shadow.setBlur(22);
    shadow.setOffsetY(8);
    shadow.setRadius(13);
    shadow.setColor(QColor::fromRgbF(0, 0, 0, 0.5));
    // The reach is the margin the rendered image adds around the box on every side.
    const double reach = shadow.reach();
    QVERIFY(reach >= 33); // three deviations of 11 px
    const QImage image = shadow.render(QSizeF(179, 47), 1.0);
    // The image is the box plus the reach on each side, truncated to whole pixels.
    QCOMPARE(image.size(), QSize(int(179 + 2 * reach), int(47 + 2 * reach)));

    const int cx = image.width() / 2;
    // The box sits 8 px above where the shadow's shape sits, because the shadow is offset down by
    // 8. With a reach of 33, the box spans rows 25 to 72.
    const int boxTop = int(reach - 8), boxBottom = int(reach - 8 + 47);
    // Nothing under the box itself.
    QCOMPARE(qAlpha(image.pixel(cx, boxTop + 20)), 0);
    // Below the box the shadow is dark, strongest near the edge, fading out.
    const int justBelow = qAlpha(image.pixel(cx, boxBottom + 2));
    const int further = qAlpha(image.pixel(cx, boxBottom + 14));
    QVERIFY2(justBelow > further && further > 0, qPrintable(QString::number(justBelow)));
    // The colour's alpha is 0.5, so the darkest shadow can reach is about 128 of 255.
    QVERIFY(justBelow <= 128);
    // The shadow is shifted down: more of it below the box than above.
    QVERIFY(qAlpha(image.pixel(cx, boxTop - 3)) < justBelow);
    // Row 0 is a full reach above the shadow's shape, at least three deviations away, so nothing
    // of the blur is left there.
    QCOMPARE(qAlpha(image.pixel(cx, 0)), 0);
}

QTEST_MAIN(GlyphsTest)
#include "tst_glyphs.moc"
