#pragma once

#include "shell/WindowTypes.h"

#include <QMargins>

#include <memory>
#include <optional>

class QWindow;

namespace quelvaro::shell {

// The parts of the window operations that differ between systems. One
// implementation per system; createPlatformWindow picks it at build time.
class PlatformWindow
{
public:
    virtual ~PlatformWindow() = default;

    // On: topmost and above every other topmost window, on every call.
    // Off: out of the topmost band. Neither moves, resizes nor activates.
    virtual void setTopmost(bool on) = 0;
    // To the taskbar, also while the window stands above a full-screen one.
    virtual void minimize() = 0;
    // Foreground with keyboard focus, also while another application is in front.
    virtual void activate() = 0;
    virtual QPoint outerPosition() const = 0;
    virtual QSize outerSize() const = 0;
    virtual void setOuterPosition(QPoint physical) = 0;
    virtual void setOuterSize(QSize physical) = 0;
    virtual double scaleFactor() const = 0;
    virtual std::optional<MonitorInfo> primaryMonitor() const = 0;
    // The sizing band along the window's edges, above the view.
    virtual void installResizeBand() = 0;
};

std::unique_ptr<PlatformWindow> createPlatformWindow(QWindow &window);

// Whether the system itself blends translucent top-level windows over what
// lies under them, window opacity included, so a window's opacity can change
// without its content being drawn again.
bool windowOpacityComposited();

// Whether the system hands a click on a fully clear pixel of a translucent
// window to the window beneath it (Windows' layered windows do). Where it
// does, the view keeps every pixel of its window at least barely opaque, so
// a click meant for the clock never reaches a slide show under it.
bool clearPixelsPassClicks();

} // namespace quelvaro::shell
