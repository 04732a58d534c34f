/*
 * Declares the window operations that act on one QWindow and the PlatformWindow beside it. Both
 * are held by reference, so both must outlive this object.
 */
#pragma once

#include "shell/WindowOps.h"

class QWindow;

namespace quelvaro::shell {

class PlatformWindow;

// The window operations on a Qt window and its platform layer.
class HostWindowOps final : public WindowOps
{
public:
    HostWindowOps(QWindow &window, PlatformWindow &platform)
        : m_window(window), m_platform(platform)
    {
    }

    void setTopmost(bool on) override;
    void beginMove() override;
    void beginResize(ResizeEdge edge) override;
    void toggleMaximize() override;
    void minimizeWindow() override;
    void closeWindow() override;
    void showWindow() override;
    void focusWindow() override;
    void setLogicalSize(double width, double height) override;
    void setLogicalMinSize(double width, double height) override;
    void setLogicalPosition(double x, double y) override;
    QPoint getOuterPosition() override;
    QSize getOuterSize() override;
    double getScaleFactor() override;
    std::optional<MonitorInfo> getPrimaryMonitor() override;
    bool isMaximized() override;
    void setMaximized(bool on) override;
    QFuture<void> settled() override { return m_settled; }

private:
    QWindow &m_window;
    PlatformWindow &m_platform;
    // The future starts ready, so a caller that waits before any maximize change goes on at once;
    // setMaximized replaces it.
    QFuture<void> m_settled = QtFuture::makeReadyFuture();
    // Set by setLogicalSize and cleared by the next setLogicalPosition, which places the window at
    // this size.
    std::optional<QSize> m_askedSize;
};

} // namespace quelvaro::shell
