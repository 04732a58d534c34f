#pragma once

#include "platform/PlatformWindow.h"

namespace quelvaro {

// Systems without a native layer of their own: everything through Qt.
class QtPlatformWindow : public PlatformWindow
{
public:
    explicit QtPlatformWindow(QWindow &window) : m_window(window) {}

    void setTopmost(bool on) override;
    void activate() override;
    QPoint outerPosition() const override;
    QSize outerSize() const override;
    void setOuterPosition(QPoint physical) override;
    void setOuterSize(QSize physical) override;
    double scaleFactor() const override;
    std::optional<MonitorInfo> primaryMonitor() const override;
    void installResizeBand() override;

protected:
    QWindow &m_window;
};

} // namespace quelvaro
