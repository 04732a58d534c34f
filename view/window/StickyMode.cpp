#include "view/window/StickyMode.h"

#include "shell/WindowHost.h"
#include "view/window/WinCall.h"

#include <exception>

namespace quelvaro::view {

StickyMode::StickyMode(shell::WindowHost *host, QObject *parent)
    : QObject(parent), m_host(host), m_reassert(this)
{
    m_reassert.setInterval(ReassertPeriod);
    m_reassert.setTimerType(Qt::CoarseTimer);
    connect(&m_reassert, &QTimer::timeout, this, [this] { renew(); });
}

void StickyMode::apply(bool sticky)
{
    winCall(m_host, this, [sticky](shell::WindowHost &h) { return h.setTopmost(sticky); });
    // Stopped before it may start again: one timer at most, and the first
    // renewal a full period after this call.
    m_reassert.stop();
    if (sticky)
        m_reassert.start();
}

void StickyMode::renew()
{
    if (m_host) {
        try {
            if (m_host->setTopmostNow(true))
                return;
        } catch (const std::exception &e) {
            reportWindowOpFailure(QString::fromUtf8(e.what()));
            return;
        }
    }
    winCall(m_host, this, [](shell::WindowHost &h) { return h.setTopmost(true); });
}

} // namespace quelvaro::view
