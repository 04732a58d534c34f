#pragma once

#include <QObject>
#include <QString>

class QWindow;

namespace quelvaro {

// What the view may do to its window. The view never touches the window
// itself; it asks the host.
class WindowHost : public QObject
{
    Q_OBJECT
public:
    explicit WindowHost(QWindow &window, QObject *parent = nullptr);

    void showWindow();
    void focusWindow();
    void beginMove();
    // edge: "North", "South", "East", "West", "NorthEast", "NorthWest", "SouthEast", "SouthWest"
    void beginResize(const QString &edge);
    void toggleMaximize();
    void minimizeWindow();
    void closeWindow();

private:
    QWindow &m_window;
};

} // namespace quelvaro
