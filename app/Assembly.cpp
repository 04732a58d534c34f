/*
 * Builds the main window, its optional host and the overlay in the order each needs the others.
 * start() then prepares the overlay, loads the page with the overlay as its "overlay" property,
 * and makes it appear only once the page's root exists. Any failure is kept in m_error.
 */
#include "app/Assembly.h"

#include "shell/WindowHost.h"

#include <QQuickWindow>

namespace quelvaro::app {

Assembly::Assembly(const Services &services)
    : m_window(shell::createMainWindow()),
      m_host(m_window && services.withHost ? std::make_unique<shell::WindowHost>(*m_window)
                                           : nullptr),
      m_overlay({m_host.get(), services.clock, services.cues, services.store})
{
    // The overlay is a member of this object, so the QML engine must never delete it, even when no
    // script holds it any more.
    QQmlEngine::setObjectOwnership(&m_overlay, QQmlEngine::CppOwnership);
}

Assembly::~Assembly() = default;

bool Assembly::start(const QUrl &page)
{
    if (!m_window) {
        m_error = QStringLiteral("the main window cannot be created");
        return false;
    }
    // The page's first frame is built from the stored settings, never from
    // the defaults.
    m_overlay.prepare();
    // The window is still hidden here, so the page's first frame is never shown before it is
    // complete.
    m_view = shell::loadView(m_engine, *m_window, page,
                             {{QStringLiteral("overlay"), QVariant::fromValue(&m_overlay)}});
    if (!m_view.root) {
        m_error = m_view.error;
        return false;
    }
    m_overlay.appear();
    return true;
}

} // namespace quelvaro::app
