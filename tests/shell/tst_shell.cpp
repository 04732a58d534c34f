#include "Overlay.h"
#include "Shell.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QResource>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;

namespace {

// Runs `body` with standard error captured, and returns what it wrote.
template <typename Body> QByteArray captureStderr(Body body)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    std::fflush(stderr);
    const int saved = dup(fileno(stderr));
    dup2(file.handle(), fileno(stderr));
    body();
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    file.seek(0);
    return file.readAll();
}

bool anyWindowVisible()
{
    const auto windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](QWindow *w) { return w->isVisible(); });
}

} // namespace

class ShellTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Overlay::installBridge({}); }
    void applicationIdentity();
    void windowConfiguration();
    void viewPagesAreStoredCompressed();
    void startupFailure_data();
    void startupFailure();
    void closingTheWindowExitsWithZero();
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

void ShellTest::viewPagesAreStoredCompressed()
{
    const QString page = Overlay::startPage().toString().mid(3); // "qrc:/x" -> ":/x"
    QResource resource(page);
    QVERIFY2(resource.isValid(), qPrintable(page));
    QVERIFY(resource.compressionAlgorithm() != QResource::NoCompression);
    QVERIFY(resource.uncompressedSize() > resource.size());
}

void ShellTest::startupFailure_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("diagnostic");
    QTest::newRow("missing page") << "qrc:/test/broken/Missing.qml"
                                  << "cannot be loaded";
    QTest::newRow("broken page") << "qrc:/test/broken/Syntax.qml"
                                 << "cannot be loaded";
    QTest::newRow("root not an item") << "qrc:/test/broken/NotAnItem.qml"
                                      << "cannot be created";
}

void ShellTest::startupFailure()
{
    QFETCH(QString, page);
    QFETCH(QString, diagnostic);
    int status = -1;
    bool installed = false;
    const QByteArray err = captureStderr([&] {
        status = shell::run(*qGuiApp, QUrl(page), [&](WindowHost *) { installed = true; });
    });
    QCOMPARE(status, 101);
    QVERIFY(installed);
    QVERIFY2(err.contains("start-up failed") && err.contains(diagnostic.toUtf8()), err.constData());
    QVERIFY(!anyWindowVisible());
}

void ShellTest::closingTheWindowExitsWithZero()
{
    bool wasShown = false;
    QTimer::singleShot(0, this, [&] {
        QWindow *main = nullptr;
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->objectName() == QLatin1String("main"))
                main = w;
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        wasShown = main->isVisible();
        main->close();
    });
    const int status = shell::run(*qGuiApp, Overlay::startPage(),
                                  [](WindowHost *host) { Overlay::installHost(host); });
    QCOMPARE(status, 0);
    QVERIFY(wasShown);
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
