#pragma once

#include "shell/WindowOps.h"

#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace quelvaro::test {

// Window operations that only record what was asked, answer from plain
// fields, and fail on demand with "<operation> failed".
class FakeWindowOps final : public shell::WindowOps
{
public:
    QStringList calls;     // "setTopmost(true)", "beginMove", ...
    QSet<QString> failing; // operation names that throw
    bool topmost = true;
    QPoint position{100, 50};
    QSize size{380, 220};
    QSizeF minSize{110, 56}; // logical
    double scale = 1.0;
    std::optional<shell::MonitorInfo> primary = shell::MonitorInfo{{0, 0}, {1920, 1080}, 1.0};
    // Maximized, it covers the primary monitor; `normal` is where it goes back to.
    bool maximized = false;
    QRect normal;
    // What settled() answers: a test holds it open to play a window manager
    // that takes its time.
    QFuture<void> settledAnswer = QtFuture::makeReadyFuture();
    // Runs after each recorded request, with the calls so far: where a test
    // clicks between two requests.
    std::function<void(const QStringList &)> afterCall;

    void setTopmost(bool on) override
    {
        record(QStringLiteral("setTopmost"), on ? "true" : "false");
        topmost = on;
    }
    void beginMove() override { record(QStringLiteral("beginMove")); }
    void beginResize(shell::ResizeEdge edge) override
    {
        record(QStringLiteral("beginResize"), toString(edge));
    }
    void toggleMaximize() override { record(QStringLiteral("toggleMaximize")); }
    void minimizeWindow() override { record(QStringLiteral("minimizeWindow")); }
    void closeWindow() override { record(QStringLiteral("closeWindow")); }
    void showWindow() override { record(QStringLiteral("showWindow")); }
    void focusWindow() override { record(QStringLiteral("focusWindow")); }
    void setLogicalSize(double w, double h) override
    {
        record(QStringLiteral("setLogicalSize"), pair(w, h));
        size = QSize(qRound(w * scale), qRound(h * scale));
    }
    void setLogicalMinSize(double w, double h) override
    {
        record(QStringLiteral("setLogicalMinSize"), pair(w, h));
        minSize = QSizeF(w, h);
    }
    void setLogicalPosition(double x, double y) override
    {
        record(QStringLiteral("setLogicalPosition"), pair(x, y));
        position = QPoint(qRound(x * scale), qRound(y * scale));
    }
    QPoint getOuterPosition() override
    {
        record(QStringLiteral("getOuterPosition"));
        return position;
    }
    QSize getOuterSize() override
    {
        record(QStringLiteral("getOuterSize"));
        return size;
    }
    double getScaleFactor() override
    {
        record(QStringLiteral("getScaleFactor"));
        return scale;
    }
    std::optional<shell::MonitorInfo> getPrimaryMonitor() override
    {
        record(QStringLiteral("getPrimaryMonitor"));
        return primary;
    }
    bool isMaximized() override
    {
        record(QStringLiteral("isMaximized"));
        return maximized;
    }
    void setMaximized(bool on) override
    {
        record(QStringLiteral("setMaximized"), on ? "true" : "false");
        if (on != maximized)
            maximizeAsTheSystemDoes(on);
    }
    QFuture<void> settled() override { return settledAnswer; }

    // As a window manager does it, also unasked.
    void maximizeAsTheSystemDoes(bool on)
    {
        maximized = on;
        if (on) {
            normal = QRect(position, size);
            position = primary ? primary->position : QPoint();
            size = primary ? primary->size : size;
        } else {
            position = normal.topLeft();
            size = normal.size();
        }
    }

private:
    static QString pair(double a, double b) { return QStringLiteral("%1,%2").arg(a).arg(b); }
    void record(const QString &op, const QString &args = {})
    {
        if (failing.contains(op))
            throw shell::WindowOpError(op + QStringLiteral(" failed"));
        calls << (args.isEmpty() ? op : QStringLiteral("%1(%2)").arg(op, args));
        if (afterCall)
            afterCall(calls);
    }
};

} // namespace quelvaro::test
