#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "view/window/SettingsViewSize.h"
#include "view/window/StickyMode.h"

namespace quelvaro::shell {
class WindowHost;
} // namespace quelvaro::shell

namespace quelvaro::view {

// The view's window side: the requests its controls make, the placement at
// start-up, the size for the settings sheet and sticky mode. Each request
// goes to the host when there is one and does nothing when there is none.
class WindowActions : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowActions)
    QML_ELEMENT
    QML_UNCREATABLE("owned by Overlay")
public:
    explicit WindowActions(shell::WindowHost *host, QObject *parent = nullptr);

    Q_INVOKABLE void beginMove();
    Q_INVOKABLE void beginResize(const QString &edge);
    Q_INVOKABLE void toggleMaximize();
    Q_INVOKABLE void minimizeWindow();
    Q_INVOKABLE void closeWindow();
    // The last steps of start-up: moves the hidden window to the top right of
    // the primary monitor, then shows and focuses it. Each step runs after the
    // one before, also when that one failed.
    void placeAndShow();

    // The settings sheet's window: enlarged while it is open, and with the
    // keyboard, which a click during a full-screen show does not give it.
    void openSettingsView();
    void closeSettingsView() { m_settingsView.close(); }

    SettingsViewSize &settingsView() { return m_settingsView; }
    StickyMode &sticky() { return m_sticky; }

signals:
    // Every request as the view made it, whether or not a host takes it.
    void requested(const QString &operation, const QString &argument);

private:
    shell::WindowHost *m_host;
    StickyMode m_sticky;
    SettingsViewSize m_settingsView;
};

} // namespace quelvaro::view
