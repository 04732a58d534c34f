#include "paint/GaussianBlur.h"

#include <QTest>

#include <cmath>

using namespace quelvaro;

// The blur is a Gaussian of the asked deviation: a straight edge blurred
// with sigma must follow the normal distribution's curve across it.
class GaussianBlurTest : public QObject
{
    Q_OBJECT
private slots:
    void edgeFollowsTheNormalCurve_data();
    void edgeFollowsTheNormalCurve();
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

QTEST_MAIN(GaussianBlurTest)
#include "tst_gaussianblur.moc"
