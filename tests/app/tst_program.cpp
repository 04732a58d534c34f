/*
 * Runs app::run in this process and checks how it ends. A start page that cannot be loaded or
 * created must end with status 101, a "start-up failed" line naming the cause on standard error,
 * and no visible window. The real start page must show the window named "main", and closing that
 * window must end run with status 0. captureStderr points file descriptor 2 at a temporary file
 * around the call, so the diagnostic can be read back afterwards.
 */
#include "app/Program.h"
#include "view/Overlay.h"

#include <QGuiApplication>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::view;

namespace {

// Runs `body` with standard error captured, and returns what it wrote.
template <typename Body> QByteArray captureStderr(Body body)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    // Flushing before the swap sends earlier buffered text to the real stderr, and flushing after
    // body puts body's buffered text into the file before the descriptor is restored.
    std::fflush(stderr);
    // The duplicate keeps the original stderr open, so dup2 can put it back afterwards.
    const int saved = dup(fileno(stderr));
    dup2(file.handle(), fileno(stderr));
    body();
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    // The writes went through the descriptor, so the file is read back from its start.
    file.seek(0);
    return file.readAll();
}

bool anyWindowVisible()
{
    const auto windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](QWindow *w) { return w->isVisible(); });
}

} // namespace

// The assembled program, run in this process.
class ProgramTest : public QObject
{
    Q_OBJECT
private slots:
    void startupFailure_data();
    void startupFailure();
    void closingTheWindowExitsWithZero();
};

void ProgramTest::startupFailure_data()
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

void ProgramTest::startupFailure()
{
    QFETCH(QString, page);
    QFETCH(QString, diagnostic);
    int status = -1;
    const QByteArray err = captureStderr([&] { status = app::run(*qGuiApp, QUrl(page)); });
    QCOMPARE(status, 101);
    QVERIFY2(err.contains("start-up failed") && err.contains(diagnostic.toUtf8()), err.constData());
    // A failed start must leave no window on screen, not even briefly shown.
    QVERIFY(!anyWindowVisible());
}

void ProgramTest::closingTheWindowExitsWithZero()
{
    bool wasShown = false;
    // A zero-delay timer fires only once app::run has entered its event loop, so by then the
    // window run created exists.
    QTimer::singleShot(0, this, [&] {
        QWindow *main = nullptr;
        for (QWindow *w : QGuiApplication::topLevelWindows())
            if (w->objectName() == QLatin1String("main"))
                main = w;
        QVERIFY(main);
        QVERIFY(QTest::qWaitForWindowExposed(main));
        // QVERIFY inside the lambda returns only from the lambda, so the result is kept here and
        // checked after run returns.
        wasShown = main->isVisible();
        main->close();
    });
    const int status = app::run(*qGuiApp, Overlay::startPage());
    QCOMPARE(status, 0);
    QVERIFY(wasShown);
}

QTEST_MAIN(ProgramTest)
#include "tst_program.moc"
