// How the program's process ends.
#pragma once

namespace quelvaro::app {

// Ends the process with `status` once everything of ours is torn down,
// skipping the static destructors of the libraries. Once the display is
// gone they would run against the broken connection while the render and
// sound threads still work, and the process crashed there; at a normal end
// nothing of ours is left for them, so it leaves the same short way.
[[noreturn]] void exitSkippingLibraryTeardown(int status);

} // namespace quelvaro::app
