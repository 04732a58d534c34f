// The Windows platform layer: Qt's window with the native calls Qt lacks.
#include "shell/platform/PlatformWindow.h"

#include "shell/platform/win/NativeWindow.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWindow>

namespace quelvaro::shell {

namespace {

HWND handleOf(const QWindow &window)
{
    return reinterpret_cast<HWND>(window.winId());
}

// Answers WM_NCHITTEST for the sizing band, so the system draws the resize
// cursors, runs the resize and keeps those presses away from the view.
class BandHitTest final : public QAbstractNativeEventFilter
{
public:
    explicit BandHitTest(QWindow &window) : m_window(window) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_NCHITTEST || msg->hwnd != handleOf(m_window))
            return false;
        const LRESULT hit = win32::bandHitTest(msg->hwnd, msg->lParam);
        if (hit == HTCLIENT || hit == HTNOWHERE)
            return false;
        *result = hit;
        return true;
    }

private:
    QWindow &m_window;
};

// Answers WM_MOUSEACTIVATE: during a presentation a press acts without
// taking the foreground from the show.
class PresentationPresses final : public QAbstractNativeEventFilter
{
public:
    explicit PresentationPresses(QWindow &window) : m_window(window) {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_MOUSEACTIVATE || msg->hwnd != handleOf(m_window))
            return false;
        const LRESULT answer = win32::mouseActivation(win32::userNotificationState());
        if (answer == 0)
            return false;
        *result = answer;
        return true;
    }

private:
    QWindow &m_window;
};

class WinPlatformWindow final : public PlatformWindow
{
public:
    explicit WinPlatformWindow(QWindow &window) : m_window(window), m_presses(window)
    {
        qGuiApp->installNativeEventFilter(&m_presses);
    }
    ~WinPlatformWindow() override
    {
        qGuiApp->removeNativeEventFilter(&m_presses);
        if (m_band)
            qGuiApp->removeNativeEventFilter(m_band.get());
    }

    void setTopmost(bool on) override
    {
        // The native call alone. Changing Qt's flag would make Qt rewrite the
        // window's extended style, dropping the layered bit for a moment, and
        // the content could be lost until the next full repaint. Nothing sets
        // the window's flags after it is made, so Qt never applies the flag
        // it was made with again.
        const bool done =
            on ? win32::renewTopmost(handleOf(m_window)) : win32::leaveTopmost(handleOf(m_window));
        if (!done)
            throw WindowOpError(
                QStringLiteral("setTopmost: SetWindowPos failed (error %1)").arg(GetLastError()));
    }

    void minimize() override { m_window.showMinimized(); }

    void activate() override
    {
        // A hidden or minimized window is left to Qt's own activation.
        if (win32::bringToForeground(handleOf(m_window)) == win32::Foreground::NotShown)
            m_window.requestActivate();
    }

    QPoint outerPosition() const override
    {
        win32::Bounds b;
        if (!win32::outerBounds(handleOf(m_window), b))
            throw WindowOpError(QStringLiteral("getOuterPosition: GetWindowRect failed"));
        return QPoint(int(b.x), int(b.y));
    }

    QSize outerSize() const override
    {
        win32::Bounds b;
        if (!win32::outerBounds(handleOf(m_window), b))
            throw WindowOpError(QStringLiteral("getOuterSize: GetWindowRect failed"));
        return QSize(int(b.width), int(b.height));
    }

    void setOuterPosition(QPoint p) override
    {
        if (!win32::moveTo(handleOf(m_window), p.x(), p.y()))
            throw WindowOpError(QStringLiteral("setLogicalPosition: SetWindowPos failed"));
    }

    void setOuterSize(QSize s) override
    {
        if (!win32::resizeTo(handleOf(m_window), s.width(), s.height()))
            throw WindowOpError(QStringLiteral("setLogicalSize: SetWindowPos failed"));
    }

    double scaleFactor() const override { return win32::scaleFactor(handleOf(m_window)); }

    std::optional<MonitorInfo> primaryMonitor() const override
    {
        win32::Monitor m;
        if (!win32::primaryMonitor(m))
            return std::nullopt;
        return MonitorInfo{QPoint(int(m.bounds.x), int(m.bounds.y)),
                           QSize(int(m.bounds.width), int(m.bounds.height)), m.scaleFactor};
    }

    void installResizeBand() override
    {
        m_band = std::make_unique<BandHitTest>(m_window);
        qGuiApp->installNativeEventFilter(m_band.get());
    }

private:
    QWindow &m_window;
    PresentationPresses m_presses;
    std::unique_ptr<BandHitTest> m_band;
};

} // namespace

std::unique_ptr<PlatformWindow> createPlatformWindow(QWindow &window)
{
    return std::make_unique<WinPlatformWindow>(window);
}

bool windowOpacityComposited()
{
    // The desktop window manager composes every window since Windows 8.
    return win32::composesOpacityOnlyUpdates();
}

bool clearPixelsPassClicks()
{
    // A per-pixel-alpha layered window is transparent to the hit test where
    // its alpha is 0.
    return true;
}

} // namespace quelvaro::shell
