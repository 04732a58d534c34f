#include "view/face/ColourTransition.h"

#include <QColor>
#include <QTest>

#include <cmath>

using namespace quelvaro;
using namespace quelvaro::view;

// The digit and plate colours' transitions in 8-bit steps: they must draw
// what the animation (linear, or on the plate's ease curve) would draw at
// every moment, end exactly on the target, and wake their owner only when
// the drawn colour moves.
class ColourTransitionTest : public QObject
{
    Q_OBJECT
private slots:
    void stepsMatchTheAnimation_data();
    void stepsMatchTheAnimation();
    void bezierFromTheViewsForm();
    void newTargetStartsFromTheDrawnColour();
    void setJumpsWithoutWaking();
};

namespace {

const QVariantList Ease{0.25, 0.1, 0.25, 1.0, 1.0, 1.0};

// What the animation shows at t, rounded to 8 bits per channel.
QRgb animated(QRgb a, QRgb b, double t, double span, const QEasingCurve &curve)
{
    const double p = curve.valueForProgress(std::min(1.0, t / span));
    const auto mix = [&](int x, int y) { return int(std::lround(x + (y - x) * p)); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                 mix(qAlpha(a), qAlpha(b)));
}

} // namespace

void ColourTransitionTest::stepsMatchTheAnimation_data()
{
    QTest::addColumn<QRgb>("from");
    QTest::addColumn<QRgb>("to");
    QTest::addColumn<QVariantList>("curve"); // empty: linear
    QTest::addColumn<int>("span");

    // One step of one channel, as in the warning fade: one change, halfway.
    QTest::newRow("one step up") << qRgb(255, 200, 200) << qRgb(255, 201, 200) << QVariantList()
                                 << 350;
    QTest::newRow("one step down")
        << qRgb(255, 200, 200) << qRgb(255, 199, 200) << QVariantList() << 350;
    // White to the warning red.
    QTest::newRow("white to red") << qRgb(255, 255, 255) << qRgb(255, 79, 79) << QVariantList()
                                  << 350;
    QTest::newRow("black mode to red")
        << qRgb(20, 21, 26) << qRgb(255, 79, 79) << QVariantList() << 350;
    QTest::newRow("same colour") << qRgb(1, 2, 3) << qRgb(1, 2, 3) << QVariantList() << 350;
    // The plate: eased, alpha moving too.
    QTest::newRow("plate, another colour")
        << qRgba(14, 16, 22, 189) << qRgba(122, 31, 31, 189) << Ease << 250;
    QTest::newRow("plate, opacity to 0")
        << qRgba(14, 16, 22, 189) << qRgba(14, 16, 22, 0) << Ease << 250;
    QTest::newRow("plate, one step of opacity")
        << qRgba(14, 16, 22, 87) << qRgba(14, 16, 22, 89) << Ease << 250;
}

void ColourTransitionTest::stepsMatchTheAnimation()
{
    QFETCH(QRgb, from);
    QFETCH(QRgb, to);
    QFETCH(QVariantList, curve);
    QFETCH(int, span);
    const QEasingCurve easing = ColourTransition::bezier(curve);
    ColourTransition tr;
    tr.setCurve(easing);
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
        QCOMPARE(tr.at((t + next) / 2), animated(from, to, (t + next) / 2, span, easing));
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

void ColourTransitionTest::bezierFromTheViewsForm()
{
    const QEasingCurve ease = ColourTransition::bezier(Ease);
    QCOMPARE(ease.type(), QEasingCurve::BezierSpline);
    // The ease curve is well ahead of linear halfway, and ends on 1.
    QVERIFY(ease.valueForProgress(0.5) > 0.75);
    QCOMPARE(ease.valueForProgress(1.0), 1.0);
    // Anything not in that form is linear.
    QCOMPARE(ColourTransition::bezier({}).type(), QEasingCurve::Linear);
    QCOMPARE(ColourTransition::bezier({0.25, 0.1}).type(), QEasingCurve::Linear);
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
