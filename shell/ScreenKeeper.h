// Keeps the window on a screen when the screens change under it.
#pragma once

#include <QObject>
#include <QTimer>

class QScreen;
class QWindow;

namespace quelvaro::shell {

class PlatformWindow;

// When a screen comes, goes or changes its geometry (a projector's lower
// resolution, a monitor unplugged), a window left wholly or mostly off
// every screen moves to the nearest place wholly on the nearest one. A
// minimized, maximized or hidden window is left to the system.
class ScreenKeeper final : public QObject
{
public:
    ScreenKeeper(QWindow &window, PlatformWindow &platform, QObject *parent = nullptr);

private:
    void watch(QScreen *screen);
    void keep();

    QWindow &m_window;
    PlatformWindow &m_platform;
    // The system reports a new layout in several steps; the window is
    // placed once they are all in.
    QTimer m_settle;
};

} // namespace quelvaro::shell
