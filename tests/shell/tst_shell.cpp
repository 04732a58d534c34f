#include "Shell.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>
#include <QThread>
using namespace quelvaro;

class ShellTest : public QObject
{
    Q_OBJECT
private slots:
    void applicationIdentity();
    void windowConfiguration();
    void fileDropsNeverReachTheView();
};

void ShellTest::applicationIdentity()
{
    shell::configureApplication(*qGuiApp);
    QCOMPARE(QGuiApplication::applicationName(), QStringLiteral("Quelvaro"));
    QCOMPARE(QGuiApplication::applicationVersion(), QStringLiteral("2.0.0"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("id.quelvaro.timer"));
    QCOMPARE(QThread::currentThread()->objectName(), QStringLiteral("main"));
    const QList<QSize> sizes = QGuiApplication::windowIcon().availableSizes();
    QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(256, 256)),
             "the icons are compiled into the program");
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
    QCOMPARE(window->color(), QColor(Qt::transparent));
    QVERIFY(window->format().hasAlpha());
    const Qt::WindowFlags flags = window->flags();
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(flags.testFlag(Qt::NoDropShadowWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::Tool)); // keeps its taskbar button
    QVERIFY(!flags.testFlag(Qt::WindowDoesNotAcceptFocus));
}

void ShellTest::fileDropsNeverReachTheView()
{
    auto window = shell::createMainWindow();
    QQmlEngine engine;
    auto view =
        shell::loadView(engine, *window, QUrl(QStringLiteral("qrc:/test/broken/DropProbe.qml")));
    QVERIFY2(view.root, qPrintable(view.error));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/slides.pptx"))});
    const QPoint at(100, 100);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    QCOMPARE(view.root->property("enters").toInt(), 0);
    QCOMPARE(view.root->property("drops").toInt(), 0);
}

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
