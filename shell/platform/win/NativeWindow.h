#pragma once

// The Windows half of the window operations: plain Win32, no Qt, so that it
// builds with any Windows compiler and can be tested on its own.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace quelvaro::shell::win32 {

// Puts the window into the topmost band and above every other topmost
// window, also when it is topmost already; never activates it.
bool renewTopmost(HWND window);
// Takes the window out of the topmost band, placing it on top of the rest.
bool leaveTopmost(HWND window);

// Physical pixels, virtual-screen coordinates.
struct Bounds
{
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
};

bool outerBounds(HWND window, Bounds &bounds);
bool moveTo(HWND window, long x, long y);
bool resizeTo(HWND window, long width, long height);

// Physical pixels per logical pixel: the window's DPI / 96.
double scaleFactor(HWND window);

struct Monitor
{
    Bounds bounds;
    double scaleFactor = 1.0;
};
// The primary monitor; false when the system reports none.
bool primaryMonitor(Monitor &monitor);

// Makes a visible, not minimized window the foreground window with the
// keyboard focus. The system grants that to the program the user has just
// started or is using; where it refuses, the taskbar button flashes until the
// user comes to the window. No input is synthesized: a fake key press would
// reach the application in front (a slide show's editor shows key tips for Alt).
enum class Foreground
{
    Taken,    // the window is in front with the focus
    Flashed,  // refused by the system: the taskbar button flashes
    NotShown, // hidden or minimized: left alone
};
Foreground bringToForeground(HWND window);

// Whether the system composes a layered window's opacity-only update (a new
// constant alpha, the same content) over what lies under it. Windows' own
// compositor does; Wine drops such updates, so the window keeps its old look.
bool composesOpacityOnlyUpdates();

// Whether a press on the window leaves the keyboard focus where it is: while
// the shell reports (SHQueryUserNotificationState) a presentation, a
// full-screen program or a busy user, so that a slide show keeps the
// presenter's clicker. The press itself still acts.
bool pressKeepsFocusAway(int notificationState);
// The shell's state of that moment; QUNS_ACCEPTS_NOTIFICATIONS where it cannot tell.
int userNotificationState();
// The answer to WM_MOUSEACTIVATE in that state: MA_NOACTIVATE, or 0 where
// the system's own answer stands.
LRESULT mouseActivation(int notificationState);

// The sizing band's thickness at the window's DPI, in physical pixels.
struct Frame
{
    int x = 0; // left and right bands
    int y = 0; // top and bottom bands
};
Frame sizingFrame(HWND window);

// WM_NCHITTEST for the band: HTLEFT ... HTBOTTOMRIGHT on it, HTCLIENT
// elsewhere in the window, HTNOWHERE outside; always HTCLIENT when maximized.
LRESULT bandHitTest(const RECT &window, POINT screenPoint, Frame frame, bool maximized);
// The same for a real window and the message's lParam.
LRESULT bandHitTest(HWND window, LPARAM lParam);

} // namespace quelvaro::shell::win32
