#include "view/paint/GaussianBlur.h"

#include <QTest>

#include <cmath>

using namespace quelvaro;
using namespace quelvaro::view;

// The blur is a Gaussian of the asked deviation: a straight edge blurred
// with sigma must follow the normal distribution's curve across it.
class GaussianBlurTest : public QObject
{
    Q_OBJECT
private slots:
    void edgeFollowsTheNormalCurve_data();
    void edgeFollowsTheNormalCurve();
    void columnsMatchTheWholeBlur_data();
    void columnsMatchTheWholeBlur();
};

void GaussianBlurTest::edgeFollowsTheNormalCurve_data()
{
    QTest::addColumn<qreal>("sigma");
    QTest::newRow("2 px (direct)") << 2.0;
    QTest::newRow("7 px (reduced copy)") << 7.0;
    QTest::newRow("11 px (reduced copy)") << 11.0;
}

void GaussianBlurTest::edgeFollowsTheNormalCurve()
{
    QFETCH(qreal, sigma);
    // Left half opaque, right half clear; rows far from the top and bottom.
    QImage img(300, 200, QImage::Format_Alpha8);
    img.fill(0);
    for (int y = 0; y < img.height(); ++y)
        std::fill_n(img.scanLine(y), 150, uchar(255));
    const QImage out = gaussianBlurAlpha(img, sigma);
    const uchar *row = out.constScanLine(100);
    for (int x = 150 - int(3 * sigma); x < 150 + int(3 * sigma); ++x) {
        // Pixel centre x + 0.5, edge at 150: coverage is the upper tail.
        const double d = (x + 0.5 - 150) / sigma;
        const double expected = 255 * 0.5 * std::erfc(d / std::sqrt(2.0));
        QVERIFY2(std::abs(row[x] - expected) <= 4,
                 qPrintable(QString("x %1: %2, expected %3").arg(x).arg(row[x]).arg(expected)));
    }
}

void GaussianBlurTest::columnsMatchTheWholeBlur_data()
{
    QTest::addColumn<qreal>("sigma");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("x1");
    QTest::newRow("direct, inside") << 2.5 << 120 << 170;
    QTest::newRow("direct, at the left edge") << 1.5 << 0 << 40;
    QTest::newRow("reduced, inside") << 7.0 << 121 << 173;
    QTest::newRow("reduced, odd factor") << 8.75 << 97 << 150;
    QTest::newRow("reduced, to the right edge") << 11.0 << 250 << 331;
    QTest::newRow("reduced, narrow band") << 13.75 << 160 << 161;
}

// A text change redoes only the changed digits' columns: the band must give
// the very bits the whole image's blur gives there, and leave the rest.
void GaussianBlurTest::columnsMatchTheWholeBlur()
{
    QFETCH(qreal, sigma);
    QFETCH(int, x0);
    QFETCH(int, x1);
    // An uneven shape: rings of coverage in every grey, across the width.
    QImage before(331, 180, QImage::Format_Alpha8);
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            before.scanLine(y)[x] = uchar((x * 7 + y * 13 + (x * y) % 29) % 256);
    QImage after = before;
    // The change lies within [x0, x1) less the blur's reach.
    const int reach = gaussianBlurReach(sigma);
    for (int y = 30; y < 150; ++y)
        for (int x = x0 + reach; x < x1 - reach; ++x)
            after.scanLine(y)[x] = uchar(255 - after.scanLine(y)[x]);

    QImage patched = gaussianBlurAlpha(before, sigma);
    const QImage untouched = patched;
    gaussianBlurAlphaColumns(after, sigma, x0, x1, patched);
    const QImage whole = gaussianBlurAlpha(after, sigma);
    for (int y = 0; y < whole.height(); ++y)
        for (int x = x0; x < x1; ++x)
            QVERIFY2(patched.constScanLine(y)[x] == whole.constScanLine(y)[x],
                     qPrintable(QString("x %1 y %2").arg(x).arg(y)));
    // Outside the band nothing moved.
    for (int y = 0; y < whole.height(); ++y) {
        QVERIFY(std::equal(untouched.constScanLine(y), untouched.constScanLine(y) + x0,
                           patched.constScanLine(y)));
        QVERIFY(std::equal(untouched.constScanLine(y) + x1,
                           untouched.constScanLine(y) + whole.width(),
                           patched.constScanLine(y) + x1));
    }
}

QTEST_MAIN(GaussianBlurTest)
#include "tst_gaussianblur.moc"
