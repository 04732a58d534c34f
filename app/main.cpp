/*
 * The diagnostics, the display-loss handler and the process set-up are installed before the
 * application object exists. Qt is given only the program name. The inner block destroys the
 * application before the process leaves the short way.
 */
#include "app/DisplayLoss.h"
#include "app/ProcessExit.h"
#include "app/Program.h"
#include "shell/Shell.h"
#include "view/Overlay.h"

#include <QGuiApplication>
#include <QtQml/qqmlextensionplugin.h>

#include <optional>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

int main(int argc, char *argv[])
{
    // The program reads no arguments of its own, and none reach Qt either.
    int qtArgc = argc > 0 ? 1 : 0;
    quelvaro::shell::installDiagnostics();
    quelvaro::app::endWhenTheDisplayGoes();
    quelvaro::shell::prepareProcess();
    int status = 0;
    {
        std::optional<quelvaro::shell::StartupFailureTrap> trap(std::in_place);
        QGuiApplication app(qtArgc, argv);
        // The trap is reset right after construction, so it spans only the building of the
        // application object.
        trap.reset();
        quelvaro::shell::configureApplication(app);
        status = quelvaro::app::run(app, quelvaro::view::Overlay::startPage());
    }
    quelvaro::app::exitSkippingLibraryTeardown(status);
}
