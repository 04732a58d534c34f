#pragma once

#include <QObject>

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

private:
    QWindow &m_window;
};

} // namespace quelvaro
