// Tooltips in the real program's window under a real window manager, with
// the real pointer: each is a small window of its own above the overlay,
// whole on one line however small the overlay is, and it never takes the
// focus from it.
#include "prefs/Preferences.h"
#include "tests/support/ViewRig.h"
#include "tests/support/X11Tools.h"
#include "view/Overlay.h"
#include "view/Theme.h"
#include "view/settings/SettingsSheet.h"
#include "view/window/SettingsViewSize.h"
#include "view/window/StickyMode.h"
#include "view/window/WindowActions.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::view;

namespace {

QString hex(WId id)
{
    return QStringLiteral("0x") + QString::number(id, 16);
}

// The child of the root window that holds `id`: its frame, where the window
// manager puts one around it.
WId topOf(WId id)
{
    static const QRegularExpression parentLine(
        QStringLiteral("Parent window id: (0x[0-9a-f]+)( \\(the root window\\))?"));
    for (int depth = 0; depth < 10; ++depth) {
        const auto m = parentLine.match(
            test::runTool(QStringLiteral("xwininfo"), {"-children", "-id", hex(id)}));
        if (!m.hasMatch())
            return 0;
        if (!m.captured(2).isEmpty())
            return id;
        id = m.captured(1).toULongLong(nullptr, 16);
    }
    return 0;
}

// The X server's stacking of the root's children: a higher index is above.
QList<WId> stacking()
{
    const QString out = test::runTool(QStringLiteral("xwininfo"), {"-root", "-children"});
    QList<WId> ids;
    static const QRegularExpression child(QStringLiteral("^\\s+(0x[0-9a-f]+) "),
                                          QRegularExpression::MultilineOption);
    for (const auto &m : child.globalMatch(out))
        ids.prepend(m.captured(1).toULongLong(nullptr, 16)); // listed top first
    return ids;
}

bool viewable(WId id)
{
    return test::runTool(QStringLiteral("xwininfo"), {"-id", hex(id)}).contains("IsViewable");
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

// The tooltip window on the screen now, if any.
QWindow *shownTip()
{
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->type() == Qt::ToolTip)
            return w;
    return nullptr;
}

// The delay the tooltips have always had.
constexpr int TipDelayMs = 600;

int distance(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)),
                qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}

} // namespace

class TooltipsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dockTipIsAWindowAboveTheOverlay_data();
    void dockTipIsAWindowAboveTheOverlay();
    void pressHidesTheTipUntilThePointerComesBack();
    void tipStaysAboveWhenTheOverlayIsPutBackOnTop();
    void sheetTipsAreWindowsToo_data();
    void sheetTipsAreWindowsToo();

private:
    bool xdo(const QStringList &args);
    bool pointerTo(QQuickItem *item);
    QQuickItem *item(const char *name) const;
    // Everything a rested pointer should bring: the tip's own window, whole
    // on one line, on the screen above the overlay, the overlay still focused.
    void verifyShown(const QString &text);

    test::ViewRig m_rig;
    std::unique_ptr<QSignalSpy> m_focusChanges;
};

void TooltipsTest::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (scripts/with-desktop)");
    QVERIFY2(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0,
             "xdotool is missing");
}

void TooltipsTest::init()
{
    xdo({"mousemove", "10", "1070"});
    QVERIFY2(m_rig.load(), qPrintable(m_rig.error()));
    m_rig.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_rig.window()));
    m_focusChanges = std::make_unique<QSignalSpy>(qApp, &QGuiApplication::focusWindowChanged);
}

void TooltipsTest::cleanup()
{
    xdo({"mouseup", "1"});
    m_focusChanges.reset();
    m_rig.reset();
}

bool TooltipsTest::xdo(const QStringList &args)
{
    const bool ok = QProcess::execute(QStringLiteral("xdotool"), args) == 0;
    QTest::qWait(60); // let the server's events reach the window
    return ok;
}

bool TooltipsTest::pointerTo(QQuickItem *item)
{
    const QPoint at = m_rig.window()->mapToGlobal(
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return xdo({"mousemove", QString::number(at.x()), QString::number(at.y())});
}

QQuickItem *TooltipsTest::item(const char *name) const
{
    return findItem(m_rig.window()->contentItem(), QString::fromLatin1(name));
}

void TooltipsTest::verifyShown(const QString &text)
{
    QTRY_VERIFY(shownTip());
    QWindow *window = shownTip();
    // Mapped and drawn: a raster window paints as soon as it is exposed.
    QTRY_VERIFY(window->isExposed());
    QCOMPARE(window->title(), text);
    QVERIFY(window->flags().testFlag(Qt::ToolTip));
    QVERIFY(!window->parent());
    QCOMPARE(window->transientParent(), m_rig.window());

    // Whole on the screen, pointing at where the pointer rests.
    const QRect box = window->geometry();
    QVERIFY(m_rig.window()->screen()->geometry().contains(box));
    QVERIFY(box.top() > QCursor::pos().y());

    // Above the overlay's frame in the server's stacking, and mapped.
    QVERIFY(viewable(window->winId()));
    const QList<WId> order = stacking();
    const qsizetype tipAt = order.indexOf(window->winId());
    const qsizetype overlayAt = order.indexOf(topOf(m_rig.window()->winId()));
    QVERIFY(tipAt >= 0 && overlayAt >= 0);
    QVERIFY(tipAt > overlayAt);

    // What the screen shows there is the tip, not the overlay: its border
    // all round and its text on one line reaching from one end to the other.
    const QImage shot = m_rig.window()
                            ->screen()
                            ->grabWindow(0, box.x(), box.y(), box.width(), box.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.size(), box.size());
    const QRgb edge = shot.pixel(0, 0);
    for (int x = 0; x < shot.width(); ++x) {
        QVERIFY(distance(shot.pixel(x, 0), edge) <= 2);
        QVERIFY(distance(shot.pixel(x, shot.height() - 1), edge) <= 2);
    }
    for (int y = 0; y < shot.height(); ++y) {
        QVERIFY(distance(shot.pixel(0, y), edge) <= 2);
        QVERIFY(distance(shot.pixel(shot.width() - 1, y), edge) <= 2);
    }
    int left = shot.width(), right = -1, top = shot.height(), bottom = -1;
    for (int y = 1; y < shot.height() - 1; ++y)
        for (int x = 1; x < shot.width() - 1; ++x)
            if (qGray(shot.pixel(x, y)) > 160) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    QVERIFY2(right > left, "no text in the tip");
    // Eight pixels of padding either side, give or take a glyph's bearing.
    QVERIFY(left <= 11);
    QVERIFY(right >= shot.width() - 12);
    QVERIFY(bottom - top < 2 * QFontMetrics(Theme::uiFont()).height());

    // The overlay keeps the focus; the tip never had it.
    QVERIFY(m_rig.window()->isActive());
    QCOMPARE(m_focusChanges->count(), 0);
}

void TooltipsTest::dockTipIsAWindowAboveTheOverlay_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("text");
    const QString move = QStringLiteral("Geser jendela (tahan & seret)");
    QTest::newRow("move, smallest 110 x 56") << QSize(110, 56) << QByteArray("btnMove") << move;
    QTest::newRow("move, 150 x 64") << QSize(150, 64) << QByteArray("btnMove") << move;
    QTest::newRow("move, usual 380 x 220") << QSize(380, 220) << QByteArray("btnMove") << move;
    QTest::newRow("start, usual 380 x 220") << QSize(380, 220) << QByteArray("btnStart") << "Start";
    QTest::newRow("close, usual 380 x 220") << QSize(380, 220) << QByteArray("btnClose") << "Tutup";
}

void TooltipsTest::dockTipIsAWindowAboveTheOverlay()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, button);
    QFETCH(QString, text);
    m_rig.window()->resize(size);
    QTRY_COMPARE(m_rig.window()->contentItem()->size(), QSizeF(size));
    // Into the window first, so the dock comes up under the pointer; clear
    // of the resize band along the edges.
    const QPoint aside = m_rig.window()->position() + QPoint(10, size.height() / 2);
    xdo({"mousemove", QString::number(aside.x()), QString::number(aside.y())});
    QTRY_COMPARE(item("dockLayer")->opacity(), 1.0);

    QQuickItem *control = item(button.constData());
    QVERIFY(!shownTip());
    QElapsedTimer sincePointerMoved;
    sincePointerMoved.start();
    QVERIFY(pointerTo(control));
    QTRY_VERIFY(shownTip());
    // Not before the delay: the pointer cannot have come before the move.
    QVERIFY(sincePointerMoved.elapsed() >= TipDelayMs);
    verifyShown(text);
    if (QTest::currentTestFailed())
        return;

    // Gone when the pointer moves aside, back when it rests again.
    xdo({"mousemove", QString::number(aside.x()), QString::number(aside.y())});
    QTRY_VERIFY(!shownTip());
    QVERIFY(pointerTo(control));
    QTRY_VERIFY(shownTip());

    // Gone when the pointer leaves the window.
    xdo({"mousemove", "10", "1070"});
    QTRY_VERIFY(!shownTip());
}

void TooltipsTest::pressHidesTheTipUntilThePointerComesBack()
{
    xdo({"mousemove", QString::number(m_rig.window()->x() + 190),
         QString::number(m_rig.window()->y() + 60)});
    QTRY_COMPARE(item("dockLayer")->opacity(), 1.0);

    // The move button: the press starts a system move and the tip goes.
    QVERIFY(pointerTo(item("btnMove")));
    QTRY_VERIFY(shownTip());
    xdo({"mousedown", "1"});
    QTRY_VERIFY(!shownTip());
    xdo({"mouseup", "1"});

    // The start button, pressed and then clicked: while the pointer rests on
    // it the tip stays away; it comes back once the pointer leaves and
    // returns, with the text of the button's new state.
    QQuickItem *start = item("btnStart");
    QVERIFY(pointerTo(start));
    QTRY_VERIFY(shownTip());
    QCOMPARE(shownTip()->title(), QStringLiteral("Start"));
    xdo({"mousedown", "1"});
    QTRY_VERIFY(!shownTip());
    xdo({"mouseup", "1"});
    QTRY_VERIFY(m_rig.countdown()->running());
    QTest::qWait(TipDelayMs + 300);
    QVERIFY(!shownTip());
    QVERIFY(pointerTo(item("btnReset")));
    QTRY_VERIFY(!start->property("hovered").toBool());
    QVERIFY(pointerTo(start));
    verifyShown(QStringLiteral("Pause"));
}

void TooltipsTest::tipStaysAboveWhenTheOverlayIsPutBackOnTop()
{
    // Sticky mode (on at the first run) raises the overlay again now and then.
    QVERIFY(m_rig.prefs()->sticky());
    xdo({"mousemove", QString::number(m_rig.window()->x() + 190),
         QString::number(m_rig.window()->y() + 60)});
    QTRY_COMPARE(item("dockLayer")->opacity(), 1.0);
    QVERIFY(pointerTo(item("btnMove")));
    QTRY_VERIFY(shownTip());

    QSignalSpy renewal(&m_rig.overlay()->window()->sticky().stickyReassert(), &QTimer::timeout);
    QVERIFY(renewal.wait(2 * 1500));
    QTest::qWait(200); // the restack reaches the window manager
    verifyShown(QStringLiteral("Geser jendela (tahan & seret)"));
}

void TooltipsTest::sheetTipsAreWindowsToo_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("close cross") << "durasi" << QByteArray("btnDoneTop") << "Tutup";
    QTest::newRow("first swatch") << "tampilan" << QByteArray("swatch0") << "#0e1016";
    QTest::newRow("last swatch") << "tampilan" << QByteArray("swatch9") << "#3a2356";
}

void TooltipsTest::sheetTipsAreWindowsToo()
{
    QFETCH(QString, tab);
    QFETCH(QByteArray, control);
    QFETCH(QString, text);
    QTRY_VERIFY(item("settings"));
    m_rig.overlay()->openSettings();
    m_rig.overlay()->sheet()->setTab(tab);
    QTRY_COMPARE(item("settings")->opacity(), 1.0);
    // The window has grown for the sheet.
    SettingsViewSize &view = m_rig.overlay()->window()->settingsView();
    QTRY_VERIFY(!view.busy());
    QTRY_VERIFY(m_rig.window()->height() > 300);

    QVERIFY(pointerTo(item(control.constData())));
    verifyShown(text);
    if (QTest::currentTestFailed())
        return;
    xdo({"mousemove", "10", "1070"});
    QTRY_VERIFY(!shownTip());
}

QTEST_MAIN(TooltipsTest)
#include "tst_tooltips.moc"
