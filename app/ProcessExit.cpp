/*
 * Flushes every C output stream, then ends the process without static destructors or atexit
 * handlers.
 */
#include "app/ProcessExit.h"

#include <cstdio>
#include <cstdlib>

namespace quelvaro::app {

void exitSkippingLibraryTeardown(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace quelvaro::app
