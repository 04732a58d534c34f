#pragma once

namespace quelvaro::app {

// Ends the process in order when the display server goes away under it.
// Qt's X11 layer then writes "The X11 connection broke ..." and calls exit(1)
// from inside the event loop; exit() runs the libraries' static destructors
// while the audio and render threads still work, and the process crashed
// (status 139). With this installed, that message ends the process at once
// with status 1 and one line of ours, past the libraries' teardown: without
// a display nothing can be shown or asked any more, and nothing is unsaved
// (every save completes before it returns). Install before the application
// object exists; other messages pass on unchanged.
void endWhenTheDisplayGoes();

} // namespace quelvaro::app
