/*
 * Logs window-request failures as warnings, one unquoted line each, under their own logging
 * category.
 */
#include "view/window/WinCall.h"

#include <QDebug>
#include <QLoggingCategory>

namespace quelvaro::view {

namespace {
Q_LOGGING_CATEGORY(lcWindow, "quelvaro.view.window")
} // namespace

void reportWindowOpFailure(const QString &error)
{
    qCWarning(lcWindow).noquote() << QStringLiteral("window op gagal: ") + error;
}

} // namespace quelvaro::view
