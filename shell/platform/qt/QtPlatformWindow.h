#pragma once

#include "shell/platform/PlatformWindow.h"

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QTimer>

namespace quelvaro::shell {

// Systems without a native layer of their own: everything through Qt.
class QtPlatformWindow : public PlatformWindow
{
public:
    explicit QtPlatformWindow(QWindow &window);

    void setTopmost(bool on) override;
    void minimize() override;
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

private:
    // Qt builds a move from the size it knows and a resize from the position
    // it knows; the server's answer to an earlier request can reset both to
    // older values in between. So each request starts from the geometry asked
    // last, until the server has reported it or a moment has passed.
    QRect startingGeometry() const;
    bool bypassing() const;
    void setBypassing(bool on);
    void showQuietly();
    void askGeometry(const QRect &geometry);

    QRect m_asked;
    QElapsedTimer m_askedAt;
    QObject m_geometryWatch;
    // Polls for the window manager letting go of the withdrawn window.
    QTimer m_release;
    QElapsedTimer m_releaseSince;
};

} // namespace quelvaro::shell
