// What the view asks of the system's compositing, answered by the shell's platform layer.
#pragma once

namespace quelvaro::view::compositor {

// Whether the system blends translucent top-level windows, their opacity
// included, so a window's opacity can change without drawing it again.
bool blendsWindowOpacity();
// Whether a click on a fully clear pixel of a translucent window goes to the
// window beneath it.
bool clearPixelsPassClicks();

} // namespace quelvaro::view::compositor
