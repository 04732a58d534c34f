/*
 * Watches the screens and, 100 ms after the last change in a burst, checks the window's outer
 * bounds against them. Every geometry change, addition or removal restarts the single-shot timer,
 * so keep runs once per burst.
 */
#include "shell/ScreenKeeper.h"

#include "shell/ScreenFit.h"
#include "shell/platform/PlatformWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace quelvaro::shell {

ScreenKeeper::ScreenKeeper(QWindow &window, PlatformWindow &platform, QObject *parent)
    : QObject(parent), m_window(window), m_platform(platform)
{
    constexpr int SettleMs = 100;
    m_settle.setSingleShot(true);
    m_settle.setInterval(SettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ScreenKeeper::keep);
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        // The new screen is watched as well, so its later geometry changes restart the timer too.
        watch(screen);
        m_settle.start();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, &m_settle, qOverload<>(&QTimer::start));
}

void ScreenKeeper::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, &m_settle, qOverload<>(&QTimer::start));
}

void ScreenKeeper::keep()
{
    if (!m_window.isVisible() ||
        (m_window.windowStates() &
         (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // The bounds come from the platform layer in physical pixels, the same units physicalScreens
    // uses.
    const QRect bounds(m_platform.outerPosition(), m_platform.outerSize());
    if (const auto to = keptOnScreen(bounds, physicalScreens()))
        m_platform.setOuterPosition(*to);
}

} // namespace quelvaro::shell
