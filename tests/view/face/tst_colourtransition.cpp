#include "face/ColourTransition.h"

#include <QColor>
#include <QTest>

#include <cmath>

using namespace quelvaro;

// The digit colour's transition in 8-bit steps: it must draw what a linear
// animation would draw at every moment, end exactly on its target, and wake
// its owner only when the drawn colour moves.
class ColourTransitionTest : public QObject
{
    Q_OBJECT
private slots:
    void stepsMatchALinearAnimation_data();
    void stepsMatchALinearAnimation();
    void newTargetStartsFromTheDrawnColour();
    void setJumpsWithoutWaking();
};

namespace {

// What a linear animation shows at t, rounded to 8 bits per channel.
QRgb linear(QRgb a, QRgb b, double t, double span)
{
    const double p = std::min(1.0, t / span);
    const auto mix = [&](int x, int y) { return int(std::lround(x + (y - x) * p)); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                 mix(qAlpha(a), qAlpha(b)));
}

} // namespace

void ColourTransitionTest::stepsMatchALinearAnimation_data()
{
    QTest::addColumn<QRgb>("from");
    QTest::addColumn<QRgb>("to");

    // One step of one channel, as in the warning fade: one change, halfway.
    QTest::newRow("one step up") << qRgb(255, 200, 200) << qRgb(255, 201, 200);
    QTest::newRow("one step down") << qRgb(255, 200, 200) << qRgb(255, 199, 200);
    // White to the warning red.
    QTest::newRow("white to red") << qRgb(255, 255, 255) << qRgb(255, 79, 79);
    QTest::newRow("black mode to red") << qRgb(20, 21, 26) << qRgb(255, 79, 79);
    QTest::newRow("same colour") << qRgb(1, 2, 3) << qRgb(1, 2, 3);
}

void ColourTransitionTest::stepsMatchALinearAnimation()
{
    QFETCH(QRgb, from);
    QFETCH(QRgb, to);
    const int span = 350;
    ColourTransition tr;
    tr.set(from);
    tr.retarget(0, to, span);

    // Follow the wakes the transition asks for: between two of them the drawn
    // colour holds, and is the animation's; at each one it moves.
    double t = 0;
    int wakes = 0;
    QRgb shown = tr.at(0);
    QCOMPARE(shown, from);
    for (double next = tr.nextStep(t); next >= 0; next = tr.nextStep(t)) {
        QVERIFY(next > t);
        QVERIFY(next <= span);
        for (double probe = t; probe < next; probe += 0.25)
            QCOMPARE(tr.at(probe), shown);
        QCOMPARE(tr.at((t + next) / 2), linear(from, to, (t + next) / 2, span));
        t = next;
        ++wakes;
        QVERIFY2(tr.at(t) != shown, "a wake that finds nothing new");
        shown = tr.at(t);
        QVERIFY(wakes < 1000);
    }
    QCOMPARE(shown, to);
    QCOMPARE(tr.at(span + 100), to);
    // No more wakes than 8-bit steps on the way, no fewer than the longest channel's.
    int longest = 0;
    int all = 0;
    for (int shift : {0, 8, 16, 24}) {
        const int d = std::abs(int((from >> shift) & 0xff) - int((to >> shift) & 0xff));
        longest = std::max(longest, d);
        all += d;
    }
    QVERIFY2(wakes >= longest && wakes <= all, qPrintable(QString::number(wakes)));
}

void ColourTransitionTest::newTargetStartsFromTheDrawnColour()
{
    ColourTransition tr;
    tr.set(qRgb(255, 255, 255));
    tr.retarget(0, qRgb(255, 79, 79), 350);
    const QRgb halfway = tr.at(175);
    QCOMPARE(halfway, qRgb(255, 167, 167));

    // Interrupted halfway: no jump, and the new transition runs its full time.
    tr.retarget(175, qRgb(255, 255, 255), 350);
    QCOMPARE(tr.at(0), halfway);
    QCOMPARE(tr.at(175), qRgb(255, 211, 211));
    QCOMPARE(tr.at(350), qRgb(255, 255, 255));
    QCOMPARE(tr.nextStep(350), -1.0);

    // Retargeted after it ended: from the end colour.
    tr.retarget(1000, qRgb(0, 0, 0), 350);
    QCOMPARE(tr.at(0), qRgb(255, 255, 255));
}

void ColourTransitionTest::setJumpsWithoutWaking()
{
    ColourTransition tr;
    tr.retarget(0, qRgb(255, 79, 79), 350);
    tr.set(qRgb(10, 20, 30));
    QCOMPARE(tr.at(0), qRgb(10, 20, 30));
    QCOMPARE(tr.nextStep(0), -1.0);
}

QTEST_GUILESS_MAIN(ColourTransitionTest)
#include "tst_colourtransition.moc"
