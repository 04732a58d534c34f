#pragma once

#include "shell/WindowTypes.h"

#include <QFuture>

#include <optional>

namespace quelvaro::shell {

// The operations a host can carry out on its window, synchronously, on the
// UI thread. Lengths in are logical pixels, lengths out physical pixels.
// A failure in the system is thrown as WindowOpError.
class WindowOps
{
public:
    virtual ~WindowOps() = default;

    virtual void setTopmost(bool on) = 0;
    virtual void beginMove() = 0;
    virtual void beginResize(ResizeEdge edge) = 0;
    virtual void toggleMaximize() = 0;
    virtual void minimizeWindow() = 0;
    virtual void closeWindow() = 0;
    virtual void showWindow() = 0;
    virtual void focusWindow() = 0;
    virtual void setLogicalSize(double width, double height) = 0;
    virtual void setLogicalMinSize(double width, double height) = 0;
    virtual void setLogicalPosition(double x, double y) = 0;
    virtual QPoint getOuterPosition() = 0;
    virtual QSize getOuterSize() = 0;
    virtual double getScaleFactor() = 0;
    virtual std::optional<MonitorInfo> getPrimaryMonitor() = 0;
    virtual bool isMaximized() = 0;
    // Maximized, or back to the size and place it had before.
    virtual void setMaximized(bool on) = 0;

    // Finished once the system has carried out the last operation. A window
    // manager maximizes and restores a window in its own time; what is asked
    // or read next must wait for it.
    virtual QFuture<void> settled() { return QtFuture::makeReadyFuture(); }
};

} // namespace quelvaro::shell
