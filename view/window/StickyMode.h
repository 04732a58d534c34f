#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace quelvaro::shell {
class WindowHost;
} // namespace quelvaro::shell

namespace quelvaro::view {

// Keeps the window topmost while sticky mode is on. A slide show makes
// itself topmost too, and among topmost windows the latest lies on top, so
// the request is renewed on a timer for as long as the mode is on.
class StickyMode : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds ReassertPeriod{1500};

    explicit StickyMode(shell::WindowHost *host, QObject *parent = nullptr);

    // Asks for the topmost state `sticky` names, without waiting, and runs
    // the renewals exactly while it is on. Asking off stops them at once;
    // the host answers in order, so no renewal asked before can win.
    void apply(bool sticky);

    // One renewal: topmost again, above anything made topmost since.
    // Carried out at once when no other request is waiting (no allocation,
    // nothing to wait for), else queued behind them.
    void renew();

    // The renewal timer; running exactly while the mode is on.
    const QTimer &stickyReassert() const { return m_reassert; }

private:
    shell::WindowHost *m_host;
    QTimer m_reassert;
};

} // namespace quelvaro::view
