#include "window/WinCall.h"

namespace quelvaro {

void reportWindowOpFailure(const QString &error)
{
    qWarning().noquote() << QStringLiteral("window op gagal: ") + error;
}

} // namespace quelvaro
