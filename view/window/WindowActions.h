#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quelvaro {

class WindowHost;

// The window requests the view's controls make. Each goes to the host when
// there is one and does nothing when there is none.
class WindowActions : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowActions)
    QML_ELEMENT
    QML_UNCREATABLE("owned by Overlay")
public:
    explicit WindowActions(WindowHost *host, QObject *parent = nullptr);

    Q_INVOKABLE void beginMove();
    Q_INVOKABLE void beginResize(const QString &edge);
    Q_INVOKABLE void toggleMaximize();
    Q_INVOKABLE void minimizeWindow();
    Q_INVOKABLE void closeWindow();
    // The window around the settings sheet: enlarged while it is open.
    void openSettingsView();
    void closeSettingsView();

signals:
    // Every request as the view made it, whether or not a host takes it.
    void requested(const QString &operation, const QString &argument);

private:
    WindowHost *m_host;
};

} // namespace quelvaro
