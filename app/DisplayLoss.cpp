/*
 * Installs a Qt message handler that recognises the X11 layer's connection-loss warning and ends
 * the process at once with status 1. Every other message goes to the handler that was installed
 * before this one.
 */
#include "app/DisplayLoss.h"

#include "app/ProcessExit.h"
#include "shell/AppIdentity.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace quelvaro::app {

namespace {

QtMessageHandler passOn = nullptr;

bool isDisplayLoss(QtMsgType type, const QString &text)
{
    // Qt 6's xcb layer; other platforms have no display to lose.
    return type == QtWarningMsg && text.startsWith(QLatin1String("The X11 connection broke"));
}

void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (isDisplayLoss(type, text)) {
        std::fprintf(stderr, "%s: the display is gone; ending\n", shell::identity::ProductName);
        // This call never returns, so the message is never passed on and Qt's own exit(1) never
        // runs.
        exitSkippingLibraryTeardown(1);
    }
    if (passOn)
        passOn(type, context, text);
}

} // namespace

void endWhenTheDisplayGoes()
{
    passOn = qInstallMessageHandler(handle);
}

} // namespace quelvaro::app
