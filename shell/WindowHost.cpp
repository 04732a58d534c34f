/*
 * Turns named window requests from the view into queued calls on a WindowOps, each answered
 * through a future. The constructors fill a table of handlers keyed by operation name; each
 * handler checks its argument count and types before calling the ops. request() checks the
 * allow-list and the name, wraps the result in a Pending with a started promise, and queues it.
 * drainOne carries out one queued request per posted event. While the ops report the system is
 * still settling, it holds back both the answer's finish and the next request until settled()
 * completes.
 */
#include "shell/WindowHost.h"

#include "shell/AppIdentity.h"
#include "shell/DragRegions.h"
#include "shell/HostWindowOps.h"
#include "shell/ScreenKeeper.h"
#include "shell/WindowOps.h"
#include "shell/platform/PlatformWindow.h"

#include <QWindow>

#include <cmath>
#include <utility>

namespace quelvaro::shell {

namespace {

// Reads argument i as a double. A missing index, a value that does not convert, or NaN or infinity
// all throw. The message counts arguments from 1, so i = 1 is reported as "argument 2".
double number(const QVariantList &args, qsizetype i, const QString &operation)
{
    bool ok = false;
    const double value = i < args.size() ? args.at(i).toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(value))
        throw WindowOpError(
            QStringLiteral("%1: argument %2 is not a finite number").arg(operation).arg(i + 1));
    return value;
}

// The count must match exactly: extra arguments are an error, not ignored.
void expectArgs(const QVariantList &args, qsizetype count, const QString &operation)
{
    if (args.size() != count)
        throw WindowOpError(QStringLiteral("%1: expects %2 argument(s), got %3")
                                .arg(operation)
                                .arg(count)
                                .arg(args.size()));
}

} // namespace

// m_allowed is built from m_label, so it relies on m_label being declared before it.
WindowHost::WindowHost(QWindow &window, QObject *parent)
    : QObject(parent), m_platform(createPlatformWindow(window)),
      m_label(QString::fromLatin1(identity::MainWindowLabel)),
      m_allowed(AllowList::grantedTo(m_label))
{
    // HostWindowOps holds the platform layer by reference. m_ops is declared after m_platform, so
    // it is destroyed first and never outlives it.
    m_ops = std::make_unique<HostWindowOps>(window, *m_platform);
    new DragRegionHandler(window, *this, this);
    // Filters installed later see events first: the band goes over the drag regions.
    m_platform->installResizeBand();
    new ScreenKeeper(window, *m_platform, this);
    offerOperations();
}

// Without a window there is no platform layer, drag regions or screen keeper: m_platform stays
// null and only the handler table is built.
WindowHost::WindowHost(std::unique_ptr<WindowOps> ops, const QString &windowLabel, QObject *parent)
    : QObject(parent), m_ops(std::move(ops)), m_label(windowLabel),
      m_allowed(AllowList::grantedTo(windowLabel))
{
    offerOperations();
}

WindowHost::~WindowHost() = default;

// The three helpers register handlers by the shape of their arguments: none, two numbers, or one
// yes/no. Each handler captures its operation's name so that its errors name it. Every handler
// reaches the ops by reference, which holds because m_offered is declared after m_ops and is
// destroyed before it.
void WindowHost::offerOperations()
{
    WindowOps &ops = *m_ops;
    auto noArgs = [this](const char *name, std::function<QVariant()> fn) {
        const QString op = QString::fromLatin1(name);
        m_offered.insert(op, [op, fn = std::move(fn)](const QVariantList &args) {
            expectArgs(args, 0, op);
            return fn();
        });
    };
    auto pair = [this](const char *name, std::function<void(double, double)> fn) {
        const QString op = QString::fromLatin1(name);
        m_offered.insert(op, [op, fn = std::move(fn)](const QVariantList &args) {
            expectArgs(args, 2, op);
            fn(number(args, 0, op), number(args, 1, op));
            return QVariant();
        });
    };
    auto flag = [this](const char *name, std::function<void(bool)> fn) {
        const QString op = QString::fromLatin1(name);
        m_offered.insert(op, [op, fn = std::move(fn)](const QVariantList &args) {
            expectArgs(args, 1, op);
            // Only a true bool passes here; 1 or "true" is rejected rather than converted.
            if (args.at(0).typeId() != QMetaType::Bool)
                throw WindowOpError(QStringLiteral("%1: argument 1 is not yes/no").arg(op));
            fn(args.at(0).toBool());
            return QVariant();
        });
    };

    flag("setTopmost", [&ops](bool on) { ops.setTopmost(on); });
    flag("setMaximized", [&ops](bool on) { ops.setMaximized(on); });
    // The edge arrives as its name and must match one exactly, so "northeast" is reported as an
    // unknown edge.
    m_offered.insert(QStringLiteral("beginResize"), [&ops](const QVariantList &args) {
        expectArgs(args, 1, QStringLiteral("beginResize"));
        const QString name = args.at(0).toString();
        const std::optional<ResizeEdge> edge = resizeEdgeFromString(name);
        if (!edge)
            throw WindowOpError(QStringLiteral("beginResize: unknown edge \"%1\"").arg(name));
        ops.beginResize(*edge);
        return QVariant();
    });
    noArgs("beginMove", [&ops] {
        ops.beginMove();
        return QVariant();
    });
    noArgs("toggleMaximize", [&ops] {
        ops.toggleMaximize();
        return QVariant();
    });
    noArgs("minimizeWindow", [&ops] {
        ops.minimizeWindow();
        return QVariant();
    });
    noArgs("closeWindow", [&ops] {
        ops.closeWindow();
        return QVariant();
    });
    noArgs("showWindow", [&ops] {
        ops.showWindow();
        return QVariant();
    });
    noArgs("focusWindow", [&ops] {
        ops.focusWindow();
        return QVariant();
    });
    pair("setLogicalSize", [&ops](double w, double h) { ops.setLogicalSize(w, h); });
    pair("setLogicalMinSize", [&ops](double w, double h) { ops.setLogicalMinSize(w, h); });
    pair("setLogicalPosition", [&ops](double x, double y) { ops.setLogicalPosition(x, y); });
    noArgs("getOuterPosition", [&ops] { return QVariant(ops.getOuterPosition()); });
    noArgs("getOuterSize", [&ops] { return QVariant(ops.getOuterSize()); });
    noArgs("getScaleFactor", [&ops] { return QVariant(ops.getScaleFactor()); });
    noArgs("isMaximized", [&ops] { return QVariant(ops.isMaximized()); });
    // No primary monitor is answered as an invalid QVariant, which getPrimaryMonitor() turns back
    // into nullopt.
    noArgs("getPrimaryMonitor", [&ops] {
        const std::optional<MonitorInfo> monitor = ops.getPrimaryMonitor();
        return monitor ? QVariant::fromValue(*monitor) : QVariant();
    });
}

// For example: window.setTopmost not allowed for window "main".
QString WindowHost::notAllowed(const QString &operation) const
{
    return QStringLiteral("window.%1 not allowed for window \"%2\"").arg(operation, m_label);
}

// A refused or unknown operation is not thrown here. It is queued as a run that throws, so every
// failure arrives through the future and in order with the requests before it.
QFuture<QVariant> WindowHost::request(const QString &operation, const QVariantList &args)
{
    Pending pending;
    if (!m_allowed.allows(operation)) {
        pending.run = [text = notAllowed(operation)]() -> QVariant { throw WindowOpError(text); };
    } else if (auto handler = m_offered.constFind(operation); handler == m_offered.constEnd()) {
        const QString text = QStringLiteral("window.%1 not found").arg(operation);
        pending.run = [text]() -> QVariant { throw WindowOpError(text); };
    } else {
        pending.run = [fn = *handler, args] { return fn(args); };
    }
    pending.promise.start();
    QFuture<QVariant> future = pending.promise.future();
    m_queue.push_back(std::move(pending));
    // At most one drainOne is posted at a time; m_drainPosted guards against posting a second.
    if (!m_drainPosted) {
        m_drainPosted = true;
        QMetaObject::invokeMethod(this, &WindowHost::drainOne, Qt::QueuedConnection);
    }
    return future;
}

void WindowHost::drainOne()
{
    // Cleared first, so that a request made while this one runs can post the next drain.
    m_drainPosted = false;
    // While settling, a posted drain does nothing; the settled() continuation restarts draining
    // through drainNext().
    if (m_queue.empty() || m_settling)
        return;
    Pending pending = std::move(m_queue.front());
    m_queue.pop_front();
    // Requests issued while this one is answered queue up behind the rest.
    try {
        // The result is added here but the promise is not finished yet, so waiters see the answer
        // only after the system has settled.
        pending.promise.addResult(pending.run());
    } catch (const WindowOpError &error) {
        pending.promise.setException(error);
    } catch (const std::exception &error) {
        pending.promise.setException(WindowOpError(QString::fromUtf8(error.what())));
    }
    // Asked after every request, failed ones included.
    QFuture<void> settled = m_ops->settled();
    if (!settled.isFinished()) {
        // Answered, and the next carried out, once the system is done.
        m_settling = true;
        // The promise is moved into a shared pointer so that the continuation, which runs after
        // this call returns, owns it.
        auto promise = std::make_shared<QPromise<QVariant>>(std::move(pending.promise));
        settled.then(this, [this, promise] {
            m_settling = false;
            // Posting the next drain before finishing means a request made from the answer's
            // continuation finds a drain already posted and joins the queue behind the waiting
            // requests.
            drainNext();
            promise->finish();
        });
        return;
    }
    drainNext();
    pending.promise.finish();
}

void WindowHost::drainNext()
{
    if (!m_queue.empty() && !m_drainPosted) {
        m_drainPosted = true;
        QMetaObject::invokeMethod(this, &WindowHost::drainOne, Qt::QueuedConnection);
    }
}

// Drops the value. A failure skips the empty continuation and reaches the void future as the same
// exception.
QFuture<void> WindowHost::requestVoid(const QString &operation, const QVariantList &args)
{
    return request(operation, args).then([](const QVariant &) {});
}

QFuture<void> WindowHost::setTopmost(bool on)
{
    return requestVoid(QStringLiteral("setTopmost"), {on});
}

// This path bypasses request(), so it checks the allow-list itself. A failure from the ops reaches
// the caller as a throw, not through a future.
bool WindowHost::setTopmostNow(bool on)
{
    // Nothing waiting means nothing asked earlier is still to come, so doing
    // it now keeps the order of requests.
    if (!m_queue.empty() || m_settling)
        return false;
    const QString operation = QStringLiteral("setTopmost");
    if (!m_allowed.allows(operation))
        throw WindowOpError(notAllowed(operation));
    m_ops->setTopmost(on);
    return true;
}
QFuture<void> WindowHost::beginMove()
{
    return requestVoid(QStringLiteral("beginMove"));
}
// Goes through the edge's name, so it takes the same checks and the same queue as a request from
// the view.
QFuture<void> WindowHost::beginResize(ResizeEdge edge)
{
    return beginResize(toString(edge));
}
QFuture<void> WindowHost::beginResize(const QString &edge)
{
    return requestVoid(QStringLiteral("beginResize"), {edge});
}
QFuture<void> WindowHost::toggleMaximize()
{
    return requestVoid(QStringLiteral("toggleMaximize"));
}
QFuture<void> WindowHost::minimizeWindow()
{
    return requestVoid(QStringLiteral("minimizeWindow"));
}
QFuture<void> WindowHost::closeWindow()
{
    return requestVoid(QStringLiteral("closeWindow"));
}
QFuture<void> WindowHost::showWindow()
{
    return requestVoid(QStringLiteral("showWindow"));
}
QFuture<void> WindowHost::focusWindow()
{
    return requestVoid(QStringLiteral("focusWindow"));
}

QFuture<void> WindowHost::setLogicalSize(double width, double height)
{
    return requestVoid(QStringLiteral("setLogicalSize"), {width, height});
}

QFuture<void> WindowHost::setLogicalMinSize(double width, double height)
{
    return requestVoid(QStringLiteral("setLogicalMinSize"), {width, height});
}

QFuture<void> WindowHost::setLogicalPosition(double x, double y)
{
    return requestVoid(QStringLiteral("setLogicalPosition"), {x, y});
}

QFuture<QPoint> WindowHost::getOuterPosition()
{
    // A failed request skips this conversion, and its error reaches the typed future unchanged.
    return request(QStringLiteral("getOuterPosition")).then([](const QVariant &v) {
        return v.toPoint();
    });
}

QFuture<QSize> WindowHost::getOuterSize()
{
    return request(QStringLiteral("getOuterSize")).then([](const QVariant &v) {
        return v.toSize();
    });
}

QFuture<double> WindowHost::getScaleFactor()
{
    return request(QStringLiteral("getScaleFactor")).then([](const QVariant &v) {
        return v.toDouble();
    });
}

QFuture<std::optional<MonitorInfo>> WindowHost::getPrimaryMonitor()
{
    return request(QStringLiteral("getPrimaryMonitor")).then([](const QVariant &v) {
        // An invalid QVariant, meaning no primary monitor, becomes nullopt.
        return v.isValid() ? std::optional<MonitorInfo>(v.value<MonitorInfo>()) : std::nullopt;
    });
}

QFuture<bool> WindowHost::isMaximized()
{
    return request(QStringLiteral("isMaximized")).then([](const QVariant &v) {
        return v.toBool();
    });
}

QFuture<void> WindowHost::setMaximized(bool on)
{
    return requestVoid(QStringLiteral("setMaximized"), {on});
}

} // namespace quelvaro::shell
