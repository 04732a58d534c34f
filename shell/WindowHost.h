#pragma once

#include "shell/AllowList.h"
#include "shell/WindowTypes.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

namespace quelvaro::shell {

class WindowOps;
class PlatformWindow;

// What the view may do to its window. The view never touches the window
// itself: it asks the host, which checks the request against the window's
// allow-list and carries it out later on the UI thread, one request at a
// time in the order issued. Every answer is a future that holds the result
// or a WindowOpError.
class WindowHost : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowHost)
public:
    // The real host of a Qt window labelled "main", with its platform layer,
    // resize band and drag regions.
    explicit WindowHost(QWindow &window, QObject *parent = nullptr);
    // A host over any operations (tests), for the window labelled `windowLabel`.
    WindowHost(std::unique_ptr<WindowOps> ops, const QString &windowLabel,
               QObject *parent = nullptr);
    ~WindowHost() override;

    // The one path every request takes, by operation name.
    QFuture<QVariant> request(const QString &operation, const QVariantList &args = {});

    QFuture<void> setTopmost(bool on);
    // The same, carried out at once and without a future when no request
    // is waiting, so that renewing it on a timer allocates nothing. Returns
    // false, having done nothing, while requests are queued: the caller then
    // asks in turn with setTopmost(). A failure throws WindowOpError.
    bool setTopmostNow(bool on);
    QFuture<void> beginMove();
    QFuture<void> beginResize(ResizeEdge edge);
    QFuture<void> beginResize(const QString &edge);
    QFuture<void> toggleMaximize();
    QFuture<void> minimizeWindow();
    QFuture<void> closeWindow();
    QFuture<void> showWindow();
    QFuture<void> focusWindow();
    QFuture<void> setLogicalSize(double width, double height);
    QFuture<void> setLogicalMinSize(double width, double height);
    QFuture<void> setLogicalPosition(double x, double y);
    QFuture<QPoint> getOuterPosition();
    QFuture<QSize> getOuterSize();
    QFuture<double> getScaleFactor();
    QFuture<std::optional<MonitorInfo>> getPrimaryMonitor();
    QFuture<bool> isMaximized();
    // Answered once the window has taken the new state and its size.
    QFuture<void> setMaximized(bool on);

private:
    using Handler = std::function<QVariant(const QVariantList &)>;
    struct Pending
    {
        std::function<QVariant()> run;
        QPromise<QVariant> promise;
    };

    void offerOperations();
    QString notAllowed(const QString &operation) const;
    void drainOne();
    void drainNext();
    QFuture<void> requestVoid(const QString &operation, const QVariantList &args = {});

    std::unique_ptr<PlatformWindow> m_platform;
    std::unique_ptr<WindowOps> m_ops;
    QString m_label;
    AllowList m_allowed;
    QHash<QString, Handler> m_offered;
    std::deque<Pending> m_queue;
    bool m_drainPosted = false;
    // A request is carried out but the system has yet to finish it.
    bool m_settling = false;
};

} // namespace quelvaro::shell
