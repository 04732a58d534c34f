/*
 * Tests how FitText sizes the countdown text: it measures the text once at FitText::ProbeSize and
 * scales that result, so the text fills 86 % of the view's height or 90 % of its width, whichever
 * is tighter, clamped to 12..700. Further cases check that the probe includes letter spacing and
 * the condensed stretch, and that tabular digits make every time string of one shape measure
 * alike. The last case checks that Face refits only when the text's shape or the view size
 * changes.
 */
#include "prefs/Preferences.h"
#include "tests/support/FakeClock.h"
#include "timer/Countdown.h"
#include "timer/CuePlayer.h"
#include "view/Theme.h"
#include "view/face/Face.h"
#include "view/face/FitText.h"
#include "view/paint/TextLine.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QTest>

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;
using namespace quelvaro::view;

// The time text's size: one probe measurement scaled to the view.
class FitTextTest : public QObject
{
    Q_OBJECT
private slots:
    void fitsTheView_data();
    void fitsTheView();
    void probeIncludesSpacingAndStretch();
    void digitsShareOneAdvance_data();
    void digitsShareOneAdvance();
    void proportionalDigitsAreEvenedOut();
    void sizeFollowsTheCount();
};

void FitTextTest::fitsTheView_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("view");
    QTest::addColumn<QString>("decides");

    // The 20:1 view leaves plenty of width, so the height share of 86 px is the tighter bound.
    QTest::newRow("wide, low: the height decides") << "10:00" << QSizeF(2000, 100) << "height";
    QTest::newRow("narrow, tall: the width decides") << "10:00" << QSizeF(200, 1000) << "width";
    QTest::newRow("the default window") << "10:00" << QSizeF(380, 220) << "either";
    // A height share of 8.6 px and a width share of 27 px both lie under the floor, so the size
    // clamps to 12.
    QTest::newRow("tiny view: clamped to 12") << "10:00" << QSizeF(30, 10) << "min";
    QTest::newRow("huge view: clamped to 700") << "1:00:00" << QSizeF(20000, 20000) << "max";
    QTest::newRow("overtime text") << "+12:34" << QSizeF(380, 220) << "either";
}

void FitTextTest::fitsTheView()
{
    QFETCH(QString, text);
    QFETCH(QSizeF, view);
    QFETCH(QString, decides);

    FitText fit(Theme::displayFont());
    const qreal size = fit.fit(text, view);
    const QSizeF probe = fit.measure(text);
    QCOMPARE(probe.height(), FitText::ProbeSize);
    // Text width grows in proportion to pixel size, so the shown width is the probe width scaled
    // by size / ProbeSize.
    const qreal shownWidth = probe.width() * size / FitText::ProbeSize;

    if (decides == "height") {
        QCOMPARE(size, 0.86 * view.height());
        QVERIFY(shownWidth < 0.9 * view.width());
    } else if (decides == "width") {
        QCOMPARE(shownWidth, 0.9 * view.width());
        QVERIFY(size < 0.86 * view.height());
    } else if (decides == "min") {
        QCOMPARE(size, 12.0);
    } else if (decides == "max") {
        QCOMPARE(size, 700.0);
    } else {
        // Fills one share exactly and stays inside the other.
        QVERIFY(qFuzzyCompare(shownWidth, 0.9 * view.width()) ||
                qFuzzyCompare(size, 0.86 * view.height()));
        // The 1e-6 margin absorbs floating-point rounding where a share is met exactly.
        QVERIFY(shownWidth <= 0.9 * view.width() + 1e-6);
        QVERIFY(size <= 0.86 * view.height() + 1e-6);
    }
}

void FitTextTest::probeIncludesSpacingAndStretch()
{
    // Every character carries 0.012 x 100 px of spacing, the last one too.
    QFont font = Theme::displayFont();
    font.setPixelSize(100);
    const TextLine spaced(font, FitText::Spacing, true);
    const TextLine bare(font, 0, true);
    // 0.012 × 100 px gives 1.2 px for each of the five characters, the trailing one included, so 6
    // px are added in all.
    QCOMPARE(spaced.width(u"10:00"), bare.width(u"10:00") + 5 * 1.2);

    // Condensed to 85 %: clearly narrower than the font at its normal width.
    QFont normal = font;
    normal.setStretch(100);
    // The bound is 0.92 rather than 0.85, so the check needs the narrowing only to be clear, not
    // exact.
    const TextLine wide(normal, 0, true);
    QVERIFY2(bare.width(u"10:00") < 0.92 * wide.width(u"10:00"),
             qPrintable(QString("%1 vs %2").arg(bare.width(u"10:00")).arg(wide.width(u"10:00"))));
}

void FitTextTest::digitsShareOneAdvance_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::newRow("ones and zeros") << "11:11"
                                    << "00:00";
    QTest::newRow("ticking seconds") << "09:59"
                                     << "09:58";
    // Both strings have the same layout; only the digits differ, so the widths must match.
    QTest::newRow("hours") << "1:11:11"
                           << "8:88:88";
}

void FitTextTest::digitsShareOneAdvance()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    FitText fit(Theme::displayFont());
    // Equal probes must give equal fitted sizes, or the text would resize as the seconds tick.
    QCOMPARE(fit.measure(a), fit.measure(b));
    QCOMPARE(fit.fit(a, {380, 220}), fit.fit(b, {380, 220}));
}

void FitTextTest::proportionalDigitsAreEvenedOut()
{
    // Any installed font whose own digits differ in width.
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families) {
        QFont font(family);
        font.setPixelSize(100);
        // With the last argument false, TextLine keeps the font's own digit widths. Fonts whose
        // digits are already equal prove nothing, so they are skipped.
        if (TextLine(font, 0, false).digitsEqual())
            continue;
        const TextLine own(font, 0, false);
        const TextLine tabular(font, 0, true);
        QVERIFY(own.width(u"11:11") != own.width(u"00:00"));
        QCOMPARE(tabular.width(u"11:11"), tabular.width(u"00:00"));
        // Each digit sits in a cell of the widest digit's advance.
        const auto cells = tabular.cells(u"10");
        QCOMPARE(cells[0].width, cells[1].width);
        // One font with proportional digits is enough, and returning here avoids the skip below.
        return;
    }
    // This line is reached only when every installed family has digits of equal width.
    QSKIP("no font with proportional digits installed");
}

void FitTextTest::sizeFollowsTheCount()
{
    Preferences prefs;
    test::FakeClock clock;
    SilentCuePlayer cues;
    Countdown cd(prefs, clock, cues);
    Face face(prefs, cd, clock);
    QCOMPARE(face.fontSize(), Face::InitialSize); // before the first fit
    face.setViewSize({380, 220});

    // 3605 s shows as 1:00:05. The 24 ticks of 200 ms span 4.8 s, and the text keeps its h:mm:ss
    // shape throughout.
    cd.commitDuration(3605);
    cd.start();
    QCOMPARE(cd.timeText(), QStringLiteral("1:00:05"));
    const qreal hours = face.fontSize();

    // Unchanged from tick to tick while the characters stay the same.
    for (int i = 0; i < 24; ++i) {
        clock.advance(200);
        QCOMPARE(face.fontSize(), hours);
    }
    QCOMPARE(cd.timeText(), QStringLiteral("1:00:00"));
    clock.advance(1000);
    QCOMPARE(cd.timeText(), QStringLiteral("59:59"));
    const qreal minutes = face.fontSize();
    // Dropping the hour digit and its colon shortens the text, which leaves room for a larger
    // size.
    QVERIFY(minutes > hours);
    for (int i = 0; i < 60; ++i) {
        clock.advance(1000);
        QCOMPARE(face.fontSize(), minutes);
    }

    // "00:00" turning into "+00:00" as overtime begins.
    prefs.setOvertime(true);
    cd.reset();
    // This runs a 2-second count with overtime on. After 2000 ms it shows 00:00, and 200 ms later
    // the leading "+" adds a character, so the size must shrink.
    cd.commitDuration(2);
    cd.start();
    clock.advance(2000);
    QCOMPARE(cd.timeText(), QStringLiteral("00:00"));
    QCOMPARE(face.fontSize(), minutes);
    clock.advance(200);
    QCOMPARE(cd.timeText(), QStringLiteral("+00:00"));
    QVERIFY(face.fontSize() < minutes);

    // A size change of the view refits at once.
    const qreal before = face.fontSize();
    face.setViewSize({760, 440});
    // Doubling both sides of the view doubles both shares, so the fitted size doubles exactly.
    QCOMPARE(face.fontSize(), 2 * before);
}

QTEST_MAIN(FitTextTest)
#include "tst_fittext.moc"
