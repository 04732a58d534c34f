/*
 * Data-driven checks of the timer's text and colour helpers: rounding of seconds, clock-style
 * formatting, the face and preview strings, and the warning colour near the end of a countdown.
 * Each _data slot lists rows and its partner fetches one row and compares a single call. The
 * colour test first reads the mode string the way the settings file is read, falling back to the
 * preference default.
 */
#include "prefs/PreferenceTable.h"
#include "prefs/StoredText.h"
#include "timer/TimeText.h"
#include "timer/WarningColor.h"

#include <QTest>

using namespace quelvaro;
using namespace quelvaro::timer;

class TimeTextTest : public QObject
{
    Q_OBJECT
private slots:
    void rounding_data();
    void rounding();
    void fmt_data();
    void fmt();
    void faceAndPreview_data();
    void faceAndPreview();
    void warningColor_data();
    void warningColor();
};

// Halves go toward +infinity: 9.5 becomes 10 but -2.5 becomes -2, while -2.51 becomes -3.
void TimeTextTest::rounding_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<double>("out");
    QTest::newRow("half up") << 9.5 << 10.0;
    QTest::newRow("below half") << 9.49 << 9.0;
    QTest::newRow("negative half toward +inf") << -2.5 << -2.0;
    QTest::newRow("negative below half") << -2.51 << -3.0;
    // The largest double below 0.5; adding 0.5 and flooring would give 1 here, since that sum
    // rounds to 1.0 in double arithmetic.
    QTest::newRow("just under a half") << 0.49999999999999994 << 0.0;
    QTest::newRow("whole") << 600.0 << 600.0;
}

void TimeTextTest::rounding()
{
    QFETCH(double, in);
    QFETCH(double, out);
    QCOMPARE(roundSeconds(in), out);
}

// Below an hour the text is MM:SS; from an hour on it is H:MM:SS with unpadded hours. Rounding
// comes before the split, so 3599.5 becomes 3600 and then 1:00:00, and 100000 s gives 27 h with
// 2800 s left, so 46 min 40 s.
void TimeTextTest::fmt_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("600") << 600.0 << "10:00";
    QTest::newRow("599.5 rounds up") << 599.5 << "10:00";
    QTest::newRow("599.4") << 599.4 << "09:59";
    QTest::newRow("9.5") << 9.5 << "00:10";
    QTest::newRow("9.49") << 9.49 << "00:09";
    QTest::newRow("0.49") << 0.49 << "00:00";
    QTest::newRow("3599") << 3599.0 << "59:59";
    QTest::newRow("3599.5 to an hour") << 3599.5 << "1:00:00";
    QTest::newRow("3600") << 3600.0 << "1:00:00";
    QTest::newRow("1:05:09") << 3909.0 << "1:05:09";
    QTest::newRow("longest sheet duration") << 59999.0 << "16:39:59";
    QTest::newRow("100000") << 100000.0 << "27:46:40";
    QTest::newRow("hours without a digit limit") << 360000000.0 << "100000:00:00";
    QTest::newRow("negative") << -5.0 << "00:00";
    QTest::newRow("zero") << 0.0 << "00:00";
}

void TimeTextTest::fmt()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(quelvaro::timer::fmt(seconds), text);
}

// Below zero the face gains a + while the preview shows the bare amount. The overrun is rounded as
// a positive number, so -0.5 shows 01 s although roundSeconds(-0.5) gives 0.
void TimeTextTest::faceAndPreview_data()
{
    QTest::addColumn<double>("remaining");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("preview");
    QTest::newRow("exactly zero has no sign") << 0.0 << "00:00"
                                              << "00:00";
    QTest::newRow("-0.1") << -0.1 << "+00:00"
                          << "00:00";
    QTest::newRow("-0.5") << -0.5 << "+00:01"
                          << "00:01";
    QTest::newRow("-59.5") << -59.5 << "+01:00"
                           << "01:00";
    QTest::newRow("-3599.5") << -3599.5 << "+1:00:00"
                             << "1:00:00";
    QTest::newRow("positive") << 125.0 << "02:05"
                              << "02:05";
}

void TimeTextTest::faceAndPreview()
{
    QFETCH(double, remaining);
    QFETCH(QString, face);
    QFETCH(QString, preview);
    QCOMPARE(faceText(remaining), face);
    QCOMPARE(previewText(remaining), preview);
}

using OptRgb = std::optional<Rgb>;
// Lets the optional colour travel in a QTest data column.
Q_DECLARE_METATYPE(OptRgb)

void TimeTextTest::warningColor_data()
{
    QTest::addColumn<double>("remaining");
    QTest::addColumn<qint64>("totalSec");
    QTest::addColumn<int>("warnPercent");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<OptRgb>("expected");

    // No warning colour: the mode's own colour stays.
    const OptRgb none;
    struct Row
    {
        double rem = 0;
        Rgb white;
        Rgb black;
    };
    // With 600 s at 25 % the threshold is 150 s. Each channel runs straight, rounded, from the
    // mode colour at 150 s to {255, 79, 79} at zero: at 75 s white's green is 255 - 176 × 0.5 =
    // 167.
    const Row rows[] = {
        {150, {255, 255, 255}, {20, 21, 26}}, {112.5, {255, 211, 211}, {79, 36, 39}},
        {75, {255, 167, 167}, {138, 50, 53}}, {37.5, {255, 123, 123}, {196, 65, 66}},
        {15, {255, 97, 97}, {232, 73, 74}},   {1, {255, 80, 80}, {253, 79, 79}},
        {0.4, {255, 79, 79}, {254, 79, 79}},  {0, {255, 79, 79}, {255, 79, 79}},
        {-12, {255, 79, 79}, {255, 79, 79}},
    };
    for (const Row &r : rows) {
        QTest::addRow("white %g", r.rem)
            << r.rem << qint64(600) << 25 << "white" << OptRgb(r.white);
        QTest::addRow("black %g", r.rem)
            << r.rem << qint64(600) << 25 << "black" << OptRgb(r.black);
    }
    QTest::newRow("a millisecond above the threshold")
        << 150.001 << qint64(600) << 25 << "white" << none;
    QTest::newRow("far above") << 400.0 << qint64(600) << 25 << "black" << none;
    QTest::newRow("warn 100 at the full duration")
        << 600.0 << qint64(600) << 100 << "white" << OptRgb(Rgb{255, 255, 255});
    QTest::newRow("warn 100 half way")
        << 300.0 << qint64(600) << 100 << "white" << OptRgb(Rgb{255, 167, 167});
    // 1 % of 1 s is a 0.01 s threshold, so 0.5 s lies above it.
    QTest::newRow("1 s at 1 %: mode colour until zero") << 0.5 << qint64(1) << 1 << "white" << none;
    QTest::newRow("1 s at 1 %: red at zero") << 0.0 << qint64(1) << 1 << "white" << OptRgb(RED);
    QTest::newRow("unknown mode is white")
        << 75.0 << qint64(600) << 25 << "Black" << OptRgb(Rgb{255, 167, 167});
    // A 1200 s total makes the threshold 300 s, so 100 s left is a third: green 79 + 176 / 3 ≈
    // 137.7, rounded to 138.
    QTest::newRow("zone widened to 1200 s")
        << 100.0 << qint64(1200) << 25 << "white" << OptRgb(Rgb{255, 138, 138});
    QTest::newRow("zone of 600 s")
        << 100.0 << qint64(600) << 25 << "white" << OptRgb(Rgb{255, 196, 196});
}

void TimeTextTest::warningColor()
{
    QFETCH(double, remaining);
    QFETCH(qint64, totalSec);
    QFETCH(int, warnPercent);
    QFETCH(QString, mode);
    QFETCH(OptRgb, expected);
    // The mode as the program takes it from the settings file.
    const prefs::ColorMode taken =
        prefs::storedText::readColorMode(mode).value_or(prefs::preference::ColorMode.fallback);
    const OptRgb got = quelvaro::timer::warningColor(remaining, totalSec, warnPercent, taken);
    // Presence is compared first, so the channels are read only when both hold a colour.
    QCOMPARE(got.has_value(), expected.has_value());
    if (expected) {
        QCOMPARE(got->r, expected->r);
        QCOMPARE(got->g, expected->g);
        QCOMPARE(got->b, expected->b);
    }
}

// Builds main without an application object.
QTEST_APPLESS_MAIN(TimeTextTest)
#include "tst_timetext.moc"
