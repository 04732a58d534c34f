#include "shell/Shell.h"

#include "shell/platform/Diagnostics.h"

#include "shell/AppIdentity.h"
#include "shell/SessionPlatform.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace quelvaro::shell {

namespace {

constexpr QSize WindowSize{380, 220};
constexpr QSize MinimumWindowSize{110, 56};

// Files dragged onto the window are refused here and never reach the view.
class DropGuard final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            event->ignore();
            return true;
        case QEvent::DragLeave:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

int reportStartupFailure(const QString &what, bool shownAlready)
{
    const QString line =
        QStringLiteral("%1: start-up failed: %2").arg(QLatin1String(identity::ProductName), what);
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
    showStartupFailure(line, shownAlready);
    return StartupFailureExitCode;
}

namespace {

QtMessageHandler writeLine = nullptr;

// The program's own categories ("quelvaro.*") are there to be filtered
// (QT_LOGGING_RULES); their lines read as they always have, without the
// category in front. Qt's own lines keep theirs.
void ownLinesPlain(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    constexpr char Own[] = "quelvaro.";
    if (context.category && std::strncmp(context.category, Own, sizeof Own - 1) == 0) {
        const QMessageLogContext plain(context.file, context.line, context.function, "default");
        writeLine(type, plain, message);
        return;
    }
    writeLine(type, context, message);
}

} // namespace

void installDiagnostics()
{
    // Qt hands back its own handler when none was installed.
    const QtMessageHandler earlier = qInstallMessageHandler(nullptr);
    const QtMessageHandler platform = diagnosticsHandler();
    writeLine = platform ? platform : earlier;
    qInstallMessageHandler(ownLinesPlain);
}

namespace {

QtMessageHandler previousHandler = nullptr;

void fatalEndsStartup(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    // Qt's text may run over several lines; the first names the failure.
    // Qt on Windows has shown the whole of it in a message box already.
    reportStartupFailure(message.section(QLatin1Char('\n'), 0, 0).trimmed(), true);
    std::_Exit(StartupFailureExitCode);
}

} // namespace

StartupFailureTrap::StartupFailureTrap()
{
    previousHandler = qInstallMessageHandler(fatalEndsStartup);
}

StartupFailureTrap::~StartupFailureTrap()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

void prepareProcess()
{
    // Read by the application object when it starts; see platformOverride.
    if (const QByteArray platform = platformOverride(SessionEnvironment::current());
        !platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
    // Per-pixel alpha must be requested before the first window exists.
    QQuickWindow::setDefaultAlphaBuffer(true);
    // The software renderer: a third of the memory of Mesa's GL for this
    // small window and less CPU (figures in the README). A renderer named in
    // Qt's own QT_QUICK_BACKEND still wins, for comparisons.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // Nothing draws with OpenGL then: the X11 platform need not load
        // its GL integration and libraries at start-up.
        if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
            qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    // Geometry follows the monitor the window is on (per-monitor DPI v2 on Windows).
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void configureApplication(QGuiApplication &app)
{
    QThread::currentThread()->setObjectName(QStringLiteral("main"));
    app.setApplicationName(QString::fromLatin1(identity::ProductName));
    app.setApplicationDisplayName(QString::fromLatin1(identity::ProductName));
    app.setApplicationVersion(QString::fromLatin1(identity::Version));
    app.setDesktopFileName(QString::fromLatin1(identity::ApplicationId));
    app.setQuitOnLastWindowClosed(true);
}

void setApplicationIcon(QGuiApplication &app)
{
    QIcon icon;
    for (const char *file : {":/icons/16x16.png", ":/icons/32x32.png", ":/icons/128x128.png",
                             ":/icons/128x128@2x.png"})
        icon.addFile(QString::fromLatin1(file));
    app.setWindowIcon(icon);
}

std::unique_ptr<QQuickWindow> createMainWindow()
{
    auto window = std::make_unique<QQuickWindow>();
    window->setObjectName(QString::fromLatin1(identity::MainWindowLabel));
    window->setTitle(QString::fromLatin1(identity::MainWindowTitle));
    // No maximize button hint: the system maximize command stays disabled.
    window->setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint |
                     Qt::WindowStaysOnTopHint | Qt::WindowMinimizeButtonHint |
                     Qt::WindowCloseButtonHint);
    window->setColor(Qt::transparent);
    window->resize(WindowSize);
    window->setMinimumSize(MinimumWindowSize);
    window->installEventFilter(new DropGuard(window.get()));
    return window;
}

LoadedView loadView(QQmlEngine &engine, QQuickWindow &window, const QUrl &startPage,
                    const QVariantMap &initialProperties)
{
    LoadedView result;
    // The QML modules compiled into the program sit under qrc:/qt/qml, where
    // Qt 6.5 and later look without being told.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, startPage, QQmlComponent::PreferSynchronous);
    if (component.isError() || !component.isReady()) {
        result.error =
            QStringLiteral("the view cannot be loaded: %1").arg(component.errorString().trimmed());
        return result;
    }
    std::unique_ptr<QObject> root(component.beginCreate(engine.rootContext()));
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (item)
        item->setParentItem(window.contentItem());
    if (root) {
        if (!initialProperties.isEmpty())
            component.setInitialProperties(root.get(), initialProperties);
        component.completeCreate();
    }
    if (!item || component.isError()) {
        result.error = QStringLiteral("the view cannot be created: %1")
                           .arg(component.isError() ? component.errorString().trimmed()
                                                    : QStringLiteral("its root is not an item"));
        return result;
    }
    result.root = std::move(root);
    return result;
}

} // namespace quelvaro::shell
