/*
 * Thin Win32 helpers for the program's window: topmost changes and moves that never activate,
 * bounds and scale in physical pixels, a foreground request that falls back to flashing the
 * taskbar button, a hit test turning the outer edges into sizing areas, and checks on the user's
 * notification state and on opacity composition. No state is kept between calls.
 */
#include "shell/platform/win/NativeWindow.h"

#include <shellapi.h>
#include <shellscalingapi.h>

namespace quelvaro::shell::win32 {

namespace {
// The windows the program's window owns (the pulse layer) move with it: with
// SWP_NOOWNERZORDER a renewal would lift the window alone, above its layer.
constexpr UINT QuietZOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
// The reference DPI: a window at 144 DPI gets scale 1.5.
constexpr double BaseDpi = 96.0;
} // namespace

bool renewTopmost(HWND window)
{
    // HWND_TOPMOST moves the window to the top of the topmost band again even when it is already
    // in it.
    return SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, QuietZOrder) != FALSE;
}

bool leaveTopmost(HWND window)
{
    return SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, QuietZOrder) != FALSE;
}

bool outerBounds(HWND window, Bounds &bounds)
{
    RECT r;
    if (!GetWindowRect(window, &r))
        return false;
    // Outer frame in physical pixels; left 100 and right 300 give width 200.
    bounds = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    return true;
}

bool moveTo(HWND window, long x, long y)
{
    return SetWindowPos(window, nullptr, x, y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER) != FALSE;
}

bool resizeTo(HWND window, long width, long height)
{
    return SetWindowPos(window, nullptr, 0, 0, width, height,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER) != FALSE;
}

double scaleFactor(HWND window)
{
    const UINT dpi = GetDpiForWindow(window);
    return dpi ? dpi / BaseDpi : 1.0;
}

bool primaryMonitor(Monitor &monitor)
{
    // The primary monitor is the one holding the origin.
    HMONITOR handle = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!handle || !GetMonitorInfoW(handle, &info))
        return false;
    const RECT &r = info.rcMonitor;
    monitor.bounds = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    UINT dpiX = 0, dpiY = 0;
    // Effective DPI, the one the user's scaling gives; a failed query or a zero DPI falls back to
    // scale 1.
    monitor.scaleFactor =
        SUCCEEDED(GetDpiForMonitor(handle, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) && dpiX
            ? dpiX / BaseDpi
            : 1.0;
    return true;
}

Foreground bringToForeground(HWND window)
{
    if (!IsWindowVisible(window) || IsIconic(window))
        return Foreground::NotShown;
    // SetForegroundWindow may be refused, so the foreground is read again rather than trusting its
    // result.
    if (GetForegroundWindow() != window)
        SetForegroundWindow(window);
    if (GetForegroundWindow() == window) {
        SetFocus(window);
        return Foreground::Taken;
    }
    // Stops by itself once the window comes to the foreground.
    FLASHWINFO flash{};
    flash.cbSize = sizeof flash;
    flash.hwnd = window;
    flash.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
    FlashWindowEx(&flash);
    return Foreground::Flashed;
}

Frame sizingFrame(HWND window)
{
    const UINT dpi = GetDpiForWindow(window);
    const int padded = GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
    // Sizing frame plus padded border on each axis, at the window's own DPI.
    return {GetSystemMetricsForDpi(SM_CXSIZEFRAME, dpi) + padded,
            GetSystemMetricsForDpi(SM_CYSIZEFRAME, dpi) + padded};
}

LRESULT bandHitTest(const RECT &w, POINT p, Frame frame, bool maximized)
{
    if (p.x < w.left || p.x >= w.right || p.y < w.top || p.y >= w.bottom)
        return HTNOWHERE;
    if (maximized)
        return HTCLIENT;
    // Left wins over right and top over bottom when a narrow window puts a point in both.
    const bool left = p.x < w.left + frame.x;
    const bool right = !left && p.x >= w.right - frame.x;
    const bool top = p.y < w.top + frame.y;
    const bool bottom = !top && p.y >= w.bottom - frame.y;
    if (top)
        return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom)
        return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : right ? HTRIGHT : HTCLIENT;
}

LRESULT bandHitTest(HWND window, LPARAM lParam)
{
    RECT r;
    if (!GetWindowRect(window, &r))
        return HTNOWHERE;
    // Screen coordinates packed in lParam; the short casts keep negative values on monitors left
    // of or above the primary.
    const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return bandHitTest(r, p, sizingFrame(window), IsZoomed(window) != FALSE);
}

bool pressKeepsFocusAway(int notificationState)
{
    // Busy, full-screen Direct3D and presentation mode are the states in which a press leaves
    // focus where it is.
    switch (notificationState) {
    case QUNS_BUSY:
    case QUNS_RUNNING_D3D_FULL_SCREEN:
    case QUNS_PRESENTATION_MODE:
        return true;
    default:
        return false;
    }
}

int userNotificationState()
{
    QUERY_USER_NOTIFICATION_STATE state = QUNS_ACCEPTS_NOTIFICATIONS;
    // A failed query counts as accepting notifications, so presses activate as usual.
    if (FAILED(SHQueryUserNotificationState(&state)))
        return QUNS_ACCEPTS_NOTIFICATIONS;
    return state;
}

LRESULT mouseActivation(int notificationState)
{
    return pressKeepsFocusAway(notificationState) ? MA_NOACTIVATE : 0;
}

bool composesOpacityOnlyUpdates()
{
    // Wine is known by the export it adds to ntdll.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // False only when ntdll is loaded and has that export; everywhere else opacity-only updates
    // are taken as composed.
    return !(ntdll && GetProcAddress(ntdll, "wine_get_version"));
}

} // namespace quelvaro::shell::win32
