#pragma once

namespace quelvaro::app {

// Ends the process with `status` once everything of ours is torn down,
// skipping the static destructors of the libraries. Qt 6.4's PulseAudio
// backend stops its mainloop from a global destructor and can abort there
// (an assertion in libpulse) after the sound server dropped a stream; the
// process has nothing left to do, so it must not crash on the way out.
[[noreturn]] void exitSkippingLibraryTeardown(int status);

} // namespace quelvaro::app
