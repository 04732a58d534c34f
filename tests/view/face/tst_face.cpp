#include "prefs/Preferences.h"
#include "tests/support/ViewRig.h"
#include "timer/Countdown.h"
#include "view/Overlay.h"
#include "view/Theme.h"
#include "view/face/Face.h"
#include "view/face/FaceText.h"
#include "view/face/Plate.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;
using namespace quelvaro::view;

namespace {

// What the window drew, unpremultiplied.
QImage grab(QQuickWindow &window, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image = window.grabWindow().convertToFormat(format);
    // The software adaptation leaves the grab's scale at 1 under QT_SCALE_FACTOR.
    image.setDevicePixelRatio(window.effectiveDevicePixelRatio());
    if (const QByteArray dir = qgetenv("QUELVARO_SHOTS"); !dir.isEmpty()) {
        static int n = 0;
        image.save(QDir(QString::fromLocal8Bit(dir))
                       .filePath(QStringLiteral("%1-%2.png")
                                     .arg(QString::fromLatin1(QTest::currentTestFunction()))
                                     .arg(n++)));
    }
    return image;
}

bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

QString describe(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alpha());
}

// Pixels of a region of the grab, in physical pixels.
struct Region
{
    QImage image;
    QRect rect;

    template <typename F> int count(F &&pred) const
    {
        int n = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                n += pred(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
};

} // namespace

// Screenshots of the real face in the real window.
class FaceTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void plateIsTranslucentWithClearCorners();
    void plateShowsEveryStepOfEveryChange_data();
    void plateShowsEveryStepOfEveryChange();
    void digitColourByMode_data();
    void digitColourByMode();
    void faintPlateGivesHeavyShadows_data();
    void faintPlateGivesHeavyShadows();
    void tickDrawsWhatAFreshFaceDraws_data();
    void tickDrawsWhatAFreshFaceDraws();
    void redAtZeroAndInOvertime();
    void blinkDimsAtOnce();
    void entryAndPulse();
    void entryStartsOnTheFirstFrameShown();
    void hoverReveal();

private:
    Face *face() const { return m_rig.overlay()->face(); }
    Countdown *countdown() const { return m_rig.countdown(); }
    Preferences *prefs() const { return m_rig.prefs(); }
    QQuickItem *item(const char *name) const { return m_rig.item(name); }
    Region textRegion(const QImage &image) const;
    QString plateFaults(QRgb colour) const;
    void settle();

    test::ViewRig m_rig;
};

void FaceTest::init()
{
    // The pointer starts away from the window: the view is not hovered.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    QVERIFY2(m_rig.load(), qPrintable(m_rig.error()));
    settle();
}

void FaceTest::cleanup()
{
    m_rig.reset();
}

Region FaceTest::textRegion(const QImage &image) const
{
    const qreal dpr = image.devicePixelRatio();
    QQuickItem *time = item("time");
    const QRectF r = time->mapRectToScene(QRectF(0, 0, time->width(), time->height()));
    return {image, QRect((r.topLeft() * dpr).toPoint(), (r.bottomRight() * dpr).toPoint())
                       .intersected(image.rect())};
}

// Lets the entry and any colour transition finish. Waits for the shown
// colours themselves: on a loaded machine a transition can take longer than
// its nominal time.
void FaceTest::settle()
{
    QQuickItem *time = item("time");
    QTRY_COMPARE(time->opacity(), 1.0);
    QTRY_COMPARE(time->scale(), 1.0);
    // The colour drawn, not the one asked for: a transition steps towards it.
    const auto *text = qobject_cast<FaceText *>(time);
    QVERIFY(text);
    QTRY_COMPARE(text->shownColor(), face()->digitColor().rgba());
    const auto *plate = qobject_cast<Plate *>(item("dial"));
    QVERIFY(plate);
    QTRY_COMPARE(plate->shownColor(), face()->plateColor().rgba());
}

void FaceTest::plateIsTranslucentWithClearCorners()
{
    QVERIFY(m_rig.window()->format().hasAlpha());
    const QImage shot = grab(*m_rig.window());
    const qreal dpr = shot.devicePixelRatio();
    const auto at = [&](qreal x, qreal y) {
        // The device pixel holding the logical point.
        return shot.pixelColor(QPoint(int(x * dpr), int(y * dpr)));
    };

    // The plate: #0e1016 at 0.74, top centre and left middle, clear of text and shadow.
    const QColor plate(0x0e, 0x10, 0x16, qRound(0.74 * 255));
    for (QPointF p : {QPointF(190, 4), QPointF(4, 110), QPointF(376, 110)})
        QVERIFY2(near(at(p.x(), p.y()), plate, 2), qPrintable(describe(at(p.x(), p.y()))));

    // Outside the 24 px rounded corners nothing is drawn; just inside it is the plate.
    for (QPointF p : {QPointF(0, 0), QPointF(379, 0), QPointF(0, 219), QPointF(379, 219),
                      QPointF(4, 4), QPointF(376, 216)})
        QVERIFY2(at(p.x(), p.y()).alpha() == 0, qPrintable(describe(at(p.x(), p.y()))));
    QVERIFY(near(at(12, 12), plate, 2));
}

// With the text and the watermark hidden, the window shows the plate alone:
// every pixel inside its rounded outline premultiplied `colour`, every pixel
// outside clear, over the whole window at any scale. Empty when so; else
// what is wrong, and where.
QString FaceTest::plateFaults(QRgb colour) const
{
    const QImage shot = grab(*m_rig.window(), QImage::Format_ARGB32_Premultiplied);
    const qreal dpr = shot.devicePixelRatio();
    const QSizeF view = item("dial")->size();
    const qreal r = Theme().plateRadius;
    const QRgb inside = qPremultiply(colour);
    int wrongInside = 0;
    int wrongOutside = 0;
    QPoint first(-1, -1);
    QRgb expected = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // Distance of the pixel's centre beyond the rounded outline.
            const QPointF p((x + 0.5) / dpr, (y + 0.5) / dpr);
            const QPointF c(std::clamp(p.x(), r, view.width() - r),
                            std::clamp(p.y(), r, view.height() - r));
            const qreal beyond = std::hypot(p.x() - c.x(), p.y() - c.y()) - r;
            const QRgb got = shot.pixel(x, y);
            bool wrong = false;
            if (beyond < -1) {
                const auto off = [&](int shift) {
                    return std::abs(int((got >> shift) & 0xff) - int((inside >> shift) & 0xff));
                };
                wrong = off(0) > 1 || off(8) > 1 || off(16) > 1 || off(24) > 1;
                wrongInside += wrong;
            } else if (beyond > 1) {
                wrong = got != 0;
                wrongOutside += wrong;
            }
            if (wrong && first.x() < 0) {
                first = QPoint(x, y);
                expected = beyond < -1 ? inside : 0;
            }
        }
    }
    if (wrongInside + wrongOutside == 0)
        return {};
    return QStringLiteral("%1 pixels inside and %2 outside wrong, the first at (%3, %4): %5, "
                          "expected %6 (premultiplied)")
        .arg(wrongInside)
        .arg(wrongOutside)
        .arg(first.x())
        .arg(first.y())
        .arg(shot.pixel(first), 8, 16, QLatin1Char('0'))
        .arg(expected, 8, 16, QLatin1Char('0'));
}

void FaceTest::plateShowsEveryStepOfEveryChange_data()
{
    QTest::addColumn<QStringList>("colours");
    QTest::addColumn<QList<int>>("opacities");
    // The stored look first, then each change in turn.
    QTest::newRow("another colour and back")
        << QStringList{"#0e1016", "#7a1f1f", "#0e1016"} << QList<int>{74, 74, 74};
    QTest::newRow("opacity to 0 and back")
        << QStringList{"#0e1016", "#0e1016", "#0e1016"} << QList<int>{74, 0, 74};
    QTest::newRow("opaque, nearly clear, opaque in another colour")
        << QStringList{"#0e1016", "#ffffff", "#2fd39a"} << QList<int>{100, 1, 100};
}

// The plate follows every change of its colour and opacity, and shows each
// step of the transition it was drawn with: nothing stale, nothing left
// uncovered, also at 125 % and 150 % (run under QT_SCALE_FACTOR).
void FaceTest::plateShowsEveryStepOfEveryChange()
{
    QFETCH(QStringList, colours);
    QFETCH(QList<int>, opacities);
    item("time")->setVisible(false);
    item("watermark")->setVisible(false);
    const auto *plate = qobject_cast<Plate *>(item("dial"));
    QVERIFY(plate);
    int steps = 0;
    for (qsizetype i = 0; i < colours.size(); ++i) {
        prefs()->setBgColor(colours[i]);
        prefs()->setBgOpacity(opacities[i]);
        const QRgb target = face()->plateColor().rgba();
        QCOMPARE(qAlpha(target), qRound(opacities[i] * 2.55));
        // Part way through the transition: the colour drawn at that moment
        // (the grab draws without letting the transition move).
        QElapsedTimer waited;
        waited.start();
        while (plate->shownColor() != target && waited.elapsed() < 10000) {
            const QString faults = plateFaults(plate->shownColor());
            QVERIFY2(faults.isEmpty(), qPrintable(faults));
            ++steps;
            QTest::qWait(15);
        }
        // At rest: exactly the colour asked for.
        QCOMPARE(plate->shownColor(), target);
        const QString faults = plateFaults(target);
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
    }
    qInfo("%d frames checked part way through a transition", steps);
}

void FaceTest::digitColourByMode_data()
{
    QTest::addColumn<ColorMode>("mode");
    QTest::addColumn<QColor>("digits");
    QTest::newRow("white (default)") << ColorMode::White << QColor(255, 255, 255);
    QTest::newRow("black") << ColorMode::Black << QColor(0x14, 0x15, 0x1a);
}

void FaceTest::digitColourByMode()
{
    QFETCH(ColorMode, mode);
    QFETCH(QColor, digits);
    prefs()->setColorMode(mode);
    settle();
    const Region text = textRegion(grab(*m_rig.window()));
    // Inside the glyphs the digits are opaque and exactly the mode's colour.
    const int opaque = text.count([](const QColor &c) { return c.alpha() == 255; });
    const int exact = text.count([&](const QColor &c) { return near(c, digits, 1); });
    QVERIFY2(opaque > 500, qPrintable(QString::number(opaque)));
    QVERIFY2(exact > 0.8 * opaque, qPrintable(QString("%1 of %2").arg(exact).arg(opaque)));
    QCOMPARE(face()->fcBlack(), mode == ColorMode::Black);
}

void FaceTest::faintPlateGivesHeavyShadows_data()
{
    QTest::addColumn<ColorMode>("mode");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<bool>("heavy");
    QTest::newRow("white, 34 %") << ColorMode::White << 34 << true;
    QTest::newRow("white, 35 %") << ColorMode::White << 35 << false;
    QTest::newRow("black, 34 %") << ColorMode::Black << 34 << true;
    QTest::newRow("black, 35 %") << ColorMode::Black << 35 << false;
    QTest::newRow("white, 0 %") << ColorMode::White << 0 << true;
}

void FaceTest::faintPlateGivesHeavyShadows()
{
    QFETCH(ColorMode, mode);
    QFETCH(int, opacity);
    QFETCH(bool, heavy);
    prefs()->setColorMode(mode);
    prefs()->setBgOpacity(opacity);
    settle();
    QCOMPARE(face()->bgFaint(), heavy);

    const QImage shot = grab(*m_rig.window());
    // Far from the text only the plate shows.
    QCOMPARE(shot.pixelColor(QPoint(190, 3) * shot.devicePixelRatio()).alpha(),
             qRound(opacity * 2.55));

    // The three opaque shadows hug the glyphs with a ring of (nearly) opaque
    // shadow colour; the single translucent shadow never gets that dense.
    const QColor glyph = mode == ColorMode::Black ? QColor(0x14, 0x15, 0x1a) : QColor(Qt::white);
    const QColor shadow = mode == ColorMode::Black ? QColor(Qt::white) : QColor(Qt::black);
    const Region text = textRegion(shot);
    const int ring = text.count([&](const QColor &c) {
        return c.alpha() >= 200 && near(QColor(c.red(), c.green(), c.blue()), shadow, 40);
    });
    const int glyphs = text.count([&](const QColor &c) { return near(c, glyph, 1); });
    QVERIFY2(glyphs > 500, qPrintable(QString::number(glyphs)));
    if (heavy)
        QVERIFY2(ring > glyphs / 20,
                 qPrintable(QString("ring %1, glyphs %2").arg(ring).arg(glyphs)));
    else
        QVERIFY2(ring == 0, qPrintable(QString("ring %1").arg(ring)));
}

void FaceTest::tickDrawsWhatAFreshFaceDraws_data()
{
    QTest::addColumn<ColorMode>("mode");
    QTest::addColumn<int>("opacity");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("ticks");
    // One digit changes; then four at once; with one shadow and with three
    // (the wide ones blurred on a reduced copy).
    QTest::newRow("white, one digit") << ColorMode::White << 74 << qint64(600) << 2;
    QTest::newRow("white, four digits") << ColorMode::White << 74 << qint64(600) << 1;
    QTest::newRow("faint, one digit") << ColorMode::White << 20 << qint64(600) << 2;
    QTest::newRow("black faint, four digits") << ColorMode::Black << 20 << qint64(600) << 1;
    QTest::newRow("faint, the colon's neighbours") << ColorMode::White << 20 << qint64(70) << 11;
}

// A new second redraws only the digits that changed: what it shows must be
// exactly what drawing the whole text afresh shows.
void FaceTest::tickDrawsWhatAFreshFaceDraws()
{
    QFETCH(ColorMode, mode);
    QFETCH(int, opacity);
    QFETCH(qint64, total);
    QFETCH(int, ticks);
    prefs()->setWarnPercent(1);
    prefs()->setColorMode(mode);
    prefs()->setBgOpacity(opacity);
    countdown()->commitDuration(total);
    settle();
    QQuickItem *time = item("time");
    countdown()->start();
    const int blurs = time->property("blurCount").toInt();
    m_rig.clock().advance(1000.0 * ticks);
    QTRY_VERIFY(time->property("blurCount").toInt() > blurs);
    QTest::qWait(50);
    const QImage ticked = grab(*m_rig.window());

    // Any other shadow set and back: the whole text is drawn again.
    prefs()->setBgOpacity(opacity < 35 ? 90 : 10);
    settle();
    prefs()->setBgOpacity(opacity);
    settle();
    const QImage fresh = grab(*m_rig.window());
    QCOMPARE(ticked.size(), fresh.size());
    int differ = 0;
    for (int y = 0; y < fresh.height(); ++y)
        for (int x = 0; x < fresh.width(); ++x)
            differ += ticked.pixel(x, y) != fresh.pixel(x, y);
    QVERIFY2(differ == 0, qPrintable(QString("%1 pixels differ").arg(differ)));
}

void FaceTest::redAtZeroAndInOvertime()
{
    const QColor red(255, 79, 79);
    const auto redGlyphs = [&](const Region &r) {
        return r.count([&](const QColor &c) { return near(c, red, 1); });
    };

    // At zero, overtime off: the clock stops and the digits are red.
    prefs()->setOvertime(false);
    countdown()->commitDuration(2);
    countdown()->start();
    m_rig.clock().advance(2000);
    QCOMPARE(countdown()->timeText(), QStringLiteral("00:00"));
    QVERIFY(!countdown()->running());
    settle();
    QVERIFY(redGlyphs(textRegion(grab(*m_rig.window()))) > 500);

    // In overtime: "+" and red, the digits pulsing.
    prefs()->setOvertime(true);
    countdown()->reset();
    countdown()->start();
    m_rig.clock().advance(3000);
    QCOMPARE(countdown()->timeText(), QStringLiteral("+00:01"));
    QTest::qWait(400);
    QCOMPARE(face()->digitColor(), red);
    QTRY_COMPARE(item("time")->property("color").value<QColor>(), red);
    // Whatever the pulse's opacity, the digits' hue is red.
    const Region text = textRegion(grab(*m_rig.window()));
    const int reddish =
        text.count([](const QColor &c) { return c.red() > 60 && c.red() > 2 * c.green(); });
    QVERIFY2(reddish > 500, qPrintable(QString::number(reddish)));
}

void FaceTest::blinkDimsAtOnce()
{
    prefs()->setOvertime(false);
    countdown()->commitDuration(1);
    countdown()->start();
    m_rig.clock().advance(1000);
    settle();
    const QImage lit = grab(*m_rig.window());
    const Region litText = textRegion(lit);

    m_rig.clock().advance(400); // the first blink step
    QVERIFY(countdown()->blink());
    QVERIFY(face()->dimmed());
    // The very next frame is dimmed: no fade.
    const QImage dim = grab(*m_rig.window());
    QQuickItem *time = item("time");
    QCOMPARE(time->opacity() * time->parentItem()->opacity(), 0.16);

    // Where the digits were opaque red, about 0.16 of that red remains
    // (the rest is the dark plate and shadow).
    double sum = 0;
    int n = 0;
    for (int y = litText.rect.top(); y <= litText.rect.bottom(); ++y)
        for (int x = litText.rect.left(); x <= litText.rect.right(); ++x)
            if (near(lit.pixelColor(x, y), QColor(255, 79, 79), 1)) {
                const QColor c = dim.pixelColor(x, y);
                sum += c.redF() * c.alphaF();
                ++n;
            }
    QVERIFY(n > 500);
    QVERIFY2(sum / n > 0.15 && sum / n < 0.23, qPrintable(QString::number(sum / n)));

    m_rig.clock().advance(400);
    QVERIFY(!face()->dimmed());
    QCOMPARE(time->opacity() * time->parentItem()->opacity(), 1.0);
}

void FaceTest::entryAndPulse()
{
    QQuickItem *time = item("time");
    auto *faceText = time;
    prefs()->setOvertime(true);
    countdown()->commitDuration(1);
    countdown()->start();
    m_rig.clock().advance(1200);
    QVERIFY(face()->pulsing());

    // The pulse, on the rig's clock, dips to 0.4 and back without blurring
    // the shadows again: only a new second does.
    const auto stepUntil = [&](const std::function<bool()> &reached) {
        for (int i = 0; i < 80 && !reached(); ++i) {
            m_rig.clock().advance(16);
            QTest::qWait(1);
        }
        return reached();
    };
    QVERIFY(stepUntil([&] { return time->opacity() < 0.5; }));
    QSignalSpy seconds(countdown(), &Countdown::timeTextChanged);
    const int blurs = faceText->property("blurCount").toInt();
    const int plateDraws = item("dial")->property("drawCount").toInt();
    QVERIFY(stepUntil([&] { return time->opacity() > 0.95; }));
    QVERIFY(stepUntil([&] { return time->opacity() < 0.5; }));
    QTRY_COMPARE(faceText->property("blurCount").toInt(), blurs + int(seconds.count()));
    // Nor is the plate drawn again: each frame copies its image.
    QCOMPARE(item("dial")->property("drawCount").toInt(), plateDraws);

    // Reset from overtime: the pulse ends and the digits enter again from 0.
    countdown()->reset();
    QVERIFY(!face()->pulsing());
    QVERIFY(time->opacity() < 0.2);
    QVERIFY(time->scale() < 0.97);
    QTRY_COMPARE(time->opacity(), 1.0);
    QTRY_COMPARE(time->scale(), 1.0);
}

void FaceTest::entryStartsOnTheFirstFrameShown()
{
    // A fresh start, watched from before the window shows.
    test::ViewRig::Options options;
    options.waitForExposed = false;
    QVERIFY2(m_rig.load(options), qPrintable(m_rig.error()));
    QVERIFY(!m_rig.window()->isVisible());
    QQuickItem *time = item("time");
    // Shared with the connection, which may outlive this function.
    struct Seen
    {
        qreal opacity = -1;
        qreal scale = -1;
    };
    const auto first = std::make_shared<Seen>();
    // Synchronizing takes the state the frame will show; the UI thread waits meanwhile.
    connect(
        m_rig.window(), &QQuickWindow::beforeSynchronizing, time,
        [first, time, window = m_rig.window()] {
            if (first->opacity < 0 && window->isVisible())
                *first = {time->opacity(), time->scale()};
        },
        Qt::DirectConnection);
    QTRY_VERIFY(first->opacity >= 0);
    QCOMPARE(first->opacity, 0.0);
    QCOMPARE(first->scale, 0.96);
    QTRY_COMPARE(time->opacity(), 1.0);
    QTRY_COMPARE(time->scale(), 1.0);
}

void FaceTest::hoverReveal()
{
    QQuickItem *watermark = item("watermark");
    QQuickItem *dock = item("dockLayer");
    QQuickItem *chrome = item("chromeLayer");
    QCOMPARE(watermark->property("text").toString(), QStringLiteral("quelvaro.id"));
    QCOMPARE(watermark->acceptedMouseButtons(), Qt::NoButton);
    QVERIFY(!watermark->acceptHoverEvents());
    QCOMPARE(watermark->opacity(), 1.0);
    QVERIFY(!dock->isEnabled());
    QCOMPARE(chrome->opacity(), 0.0);

    QTest::mouseMove(m_rig.window(), QPoint(190, 110));
    QTRY_VERIFY(face()->hovered());
    QVERIFY(dock->isEnabled()); // at once
    QTRY_COMPARE(watermark->opacity(), 0.0);
    QTRY_COMPARE(dock->opacity(), 1.0);
    QTRY_COMPARE(chrome->opacity(), 1.0);

    QTest::mouseMove(m_rig.window(), QPoint(-40, -40));
    QTRY_VERIFY(!face()->hovered());
    QVERIFY(!dock->isEnabled());
    QTRY_COMPARE(watermark->opacity(), 1.0);
    QTRY_COMPARE(chrome->opacity(), 0.0);
}

QTEST_MAIN(FaceTest)
#include "tst_face.moc"
