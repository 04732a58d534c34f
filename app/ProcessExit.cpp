#include "ProcessExit.h"

#include <cstdio>
#include <cstdlib>

namespace quelvaro {

void exitSkippingLibraryTeardown(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace quelvaro
