/*
 * Tests the shell's setup functions against a real QGuiApplication: the application identity and
 * icons, how installDiagnostics changes logged lines, the main window's size and flags, that a
 * loaded QML view never sees file drops, and that PlatformWindow size and position requests issued
 * back to back all take effect on an X server. The message handler keepLine writes each line as
 * category|message into s_written, so the diagnostics test can compare the exact lines.
 */
#include "shell/Shell.h"
#include "shell/platform/PlatformWindow.h"
#include "tests/support/X11Tools.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QThread>
using namespace quelvaro;
using namespace quelvaro::shell;

namespace {
QStringList s_written;
void keepLine(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // context.category can be null, so an empty name is used before the pipe instead.
    s_written << QString::fromLatin1(context.category ? context.category : "") + u'|' + message;
}
} // namespace

class ShellTest : public QObject
{
    Q_OBJECT
private slots:
    void applicationIdentity();
    void ownLinesReadWithoutTheirCategory();
    void windowConfiguration();
    void fileDropsNeverReachTheView();
    void boundsAskedBackToBack_data();
    void boundsAskedBackToBack();
};

void ShellTest::applicationIdentity()
{
    shell::configureApplication(*qGuiApp);
    QCOMPARE(QGuiApplication::applicationName(), QStringLiteral("Quelvaro"));
    QCOMPARE(QGuiApplication::applicationVersion(), QStringLiteral("2.0.0"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("id.quelvaro.timer"));
    // configureApplication is also expected to name the current thread main.
    QCOMPARE(QThread::currentThread()->objectName(), QStringLiteral("main"));
    shell::setApplicationIcon(*qGuiApp);
    const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    // Both the smallest and the largest icon size must be in the icon set.
    QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(256, 256)),
             "the icons are compiled into the program");
}

// The program's own categories filter its lines; the lines read as they
// always have (tests and users look for "audio gagal: ..."), where Qt's
// keep their category in front.
void ShellTest::ownLinesReadWithoutTheirCategory()
{
    // keepLine is installed before installDiagnostics because the expected lines still reach it
    // afterwards, with quelvaro.audio shown as default while qt.qpa.xcb keeps its category.
    const QtMessageHandler before = qInstallMessageHandler(keepLine);
    shell::installDiagnostics();
    const QLoggingCategory own("quelvaro.audio"), qt("qt.qpa.xcb");
    qCWarning(own).noquote() << "audio gagal: tidak ada perangkat audio";
    qCWarning(qt).noquote() << "no display";
    qWarning().noquote() << "plain";
    // Restoring the earlier handler also removes whatever installDiagnostics put in place, so the
    // tests that follow are unaffected.
    qInstallMessageHandler(before);
    // The comparison is exact, so any other message logged between the two handler installs would
    // make it fail.
    QCOMPARE(
        s_written,
        QStringList({QStringLiteral("default|audio gagal: tidak ada perangkat audio"),
                     QStringLiteral("qt.qpa.xcb|no display"), QStringLiteral("default|plain")}));
}

void ShellTest::windowConfiguration()
{
    auto window = shell::createMainWindow();
    QVERIFY(!window->isVisible());
    QCOMPARE(window->objectName(), QStringLiteral("main"));
    QCOMPARE(window->title(), QStringLiteral("Quelvaro"));
    QCOMPARE(window->size(), QSize(380, 220));
    QCOMPARE(window->minimumSize(), QSize(110, 56));
    QCOMPARE(window->maximumSize(), QSize(16777215, 16777215)); // no maximum
    // A transparent clear color can only show through if the format has an alpha channel, so both
    // are checked.
    QCOMPARE(window->color(), QColor(Qt::transparent));
    QVERIFY(window->format().hasAlpha());
    const Qt::WindowFlags flags = window->flags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::NoDropShadowWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::Tool)); // keeps its taskbar button
    // The window must still be able to take keyboard focus.
    QVERIFY(!flags.testFlag(Qt::WindowDoesNotAcceptFocus));
}

void ShellTest::fileDropsNeverReachTheView()
{
    auto window = shell::createMainWindow();
    QQmlEngine engine;
    auto view =
        shell::loadView(engine, *window, QUrl(QStringLiteral("qrc:/test/broken/DropProbe.qml")));
    // loadView gives a root object, or an error text when loading fails, which the check prints.
    QVERIFY2(view.root, qPrintable(view.error));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/slides.pptx"))});
    const QPoint at(100, 100);
    // The drag events are sent straight to the window; the enter must come back unaccepted and the
    // probe's counters must stay at 0.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    QCOMPARE(view.root->property("enters").toInt(), 0);
    QCOMPARE(view.root->property("drops").toInt(), 0);
}

void ShellTest::boundsAskedBackToBack_data()
{
    // A request the window system answers while the next two are being asked.
    QTest::addColumn<QString>("earlier");
    // earlier picks the request whose answer arrives between the two later ones, and sizeFirst
    // chooses whether size or place comes first among those two.
    QTest::addColumn<bool>("sizeFirst");
    QTest::newRow("minimum raised, size, place") << "minimum" << true;
    QTest::newRow("size, size, place") << "size" << true;
    QTest::newRow("place, place, size") << "place" << false;
    QTest::newRow("size, place, size") << "size" << false;
}

// Sizes and places asked one right after the other, with the answer to an
// earlier request arriving in between: none may undo another.
void ShellTest::boundsAskedBackToBack()
{
    // The test needs real round trips to an X server, so other platforms skip it.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server with a window manager (scripts/with-desktop)");
    QFETCH(QString, earlier);
    QFETCH(bool, sizeFirst);
    QWindow window;
    window.setFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(200, 150, 380, 220);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.geometry(), QRect(200, 150, 380, 220));
    const std::unique_ptr<PlatformWindow> platform = createPlatformWindow(window);
    // At scale 1.0, on a frameless window, the outer sizes and positions asked for can be compared
    // directly with the QWindow geometry.
    QCOMPARE(platform->scaleFactor(), 1.0);

    QRect first(200, 150, 380, 220);
    if (earlier == QLatin1String("minimum")) {
        // The raised minimum of 360x430 grows only the height, so the window becomes 380x430.
        window.setMinimumSize(QSize(360, 430)); // Qt resizes to it
        first.setSize(QSize(380, 430));
    } else if (earlier == QLatin1String("size")) {
        platform->setOuterSize(QSize(390, 300));
        first.setSize(QSize(390, 300));
    } else {
        platform->setOuterPosition(QPoint(250, 120));
        first.moveTopLeft(QPoint(250, 120));
    }
    // Sent, and answered by the server; the answer is not handled yet.
    QCoreApplication::processEvents();
    // Waiting until the server reports the first geometry makes sure its answer is queued before
    // the next requests go out.
    QTRY_COMPARE(test::serverGeometry(window), first);

    if (sizeFirst)
        platform->setOuterSize(QSize(400, 510));
    else
        platform->setOuterPosition(QPoint(300, 100));
    // The answer to the earlier request is handled between the two new requests and must not bring
    // back the first geometry.
    QCoreApplication::processEvents(); // the earlier answer arrives
    if (sizeFirst)
        platform->setOuterPosition(QPoint(300, 100));
    else
        platform->setOuterSize(QSize(400, 510));

    const QRect asked(300, 100, 400, 510);
    // Both the server's geometry and Qt's own must end at 300,100 with size 400x510.
    QTRY_COMPARE(test::serverGeometry(window), asked);
    QTRY_COMPARE(window.geometry(), asked);
}

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
