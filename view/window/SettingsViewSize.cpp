/*
 * Runs the enlarge and restore sequences for the settings sheet as chains of host requests.
 * m_running holds the sequence under way and m_next one wish that follows it. enlarge unmaximizes
 * if needed, then reads the scale, position and size and saves them as logical bounds.
 * enlargeWithin then reads the primary monitor and sets the raised minimum, the enlarged size and
 * the clamped position. restore puts back the normal minimum, the saved size and the saved
 * position, and maximizes again if the window was maximized before. Every sequence ends in
 * ended(), which starts the pending one or emits settled.
 */
#include "view/window/SettingsViewSize.h"

#include "shell/WindowHost.h"
#include "view/window/Placement.h"
#include "view/window/WinCall.h"

#include <cmath>
#include <utility>

namespace quelvaro::view {

namespace {

// Collects the answers of enlarge's chain; the steps share it through a shared_ptr because each
// one sees only its own request's value.
struct Bounds
{
    double scale = 1.0;
    QPoint position;
    QSize size;
};

} // namespace

SettingsViewSize::SettingsViewSize(shell::WindowHost *host, QObject *parent)
    : QObject(parent), m_host(host)
{
}

void SettingsViewSize::open()
{
    if (!m_host)
        return;
    switch (m_running) {
    case Sequence::Enlarge:
        m_next = Sequence::None; // closed and opened again: carry on
        return;
    case Sequence::Restore:
        m_next = Sequence::Enlarge;
        return;
    case Sequence::None:
        break;
    }
    // Saved bounds mean the window is already enlarged, so a second open asks for nothing.
    if (!m_saved)
        enlarge();
}

void SettingsViewSize::close()
{
    if (!m_host)
        return;
    switch (m_running) {
    case Sequence::Enlarge:
        m_next = Sequence::Restore;
        return;
    case Sequence::Restore:
        m_next = Sequence::None; // opened and closed again: nothing to add
        return;
    case Sequence::None:
        break;
    }
    // A maximized flag without saved bounds comes from an enlarge that unmaximized but failed or
    // was closed before saving, so the window is maximized again.
    if (m_saved || m_maximized)
        restore();
}

void SettingsViewSize::enlarge()
{
    m_running = Sequence::Enlarge;
    winCall(m_host, this, [this](shell::WindowHost &h) {
        auto read = std::make_shared<Bounds>();
        // Its own bounds, not the screen's: those are what closing restores.
        auto normal = andThen(h.isMaximized(), [this, &h](bool maximized) {
            if (!maximized)
                return QtFuture::makeReadyFuture();
            // The flag is set only once unmaximizing succeeded, so restore never maximizes a
            // window that was not.
            return h.setMaximized(false).then(this, [this] { m_maximized = true; });
        });
        auto scale = andThen(normal, [&h, read] {
            return h.getScaleFactor().then([read](double s) {
                // Every logical length below is divided by it.
                if (!std::isfinite(s) || s <= 0)
                    throw shell::WindowOpError(
                        QStringLiteral("getScaleFactor: unusable scale factor %1").arg(s));
                read->scale = s;
            });
        });
        auto position = andThen(scale, [&h, read] {
            return h.getOuterPosition().then([read](QPoint p) { read->position = p; });
        });
        return andThen(position, [&h, read] {
            return h.getOuterSize().then([read](QSize s) {
                read->size = s;
                return *read;
            });
        });
    }).then(this, [this](const std::optional<Bounds> &read) {
        if (!read || closedMeanwhile())
            return ended(); // not resized yet: at most maximized again
        const double s = read->scale;
        // Position 200,100 and size 440,260 at scale 2 are saved as 100,50 and 220 x 130.
        m_saved = QRectF(read->position.x() / s, read->position.y() / s, read->size.width() / s,
                         read->size.height() / s);
        enlargeWithin(s);
    });
}

void SettingsViewSize::enlargeWithin(double scale)
{
    winCall(m_host, this, [](shell::WindowHost &h) {
        return h.getPrimaryMonitor();
    }).then(this, [this, scale](const std::optional<std::optional<shell::MonitorInfo>> &answer) {
        // An empty answer means the query failed; an empty inner value means there is no primary
        // monitor, and enlargedPosition then leaves the corner where it was.
        if (!answer)
            return ended();
        if (closedMeanwhile()) {
            m_saved.reset(); // the window is as it was
            return ended();
        }
        std::optional<QRectF> monitor;
        if (*answer)
            monitor = placement::logicalBounds(**answer, scale);
        const QPointF to = placement::enlargedPosition(m_saved->topLeft(), monitor);
        winCall(m_host, this, [to](shell::WindowHost &h) {
            using namespace placement;
            auto min = h.setLogicalMinSize(MinimumWhileOpen.width(), MinimumWhileOpen.height());
            auto size = andThen(min, [&h] {
                return h.setLogicalSize(EnlargedSize.width(), EnlargedSize.height());
            });
            return andThen(size, [&h, to] { return h.setLogicalPosition(to.x(), to.y()); });
        }).then(this, [this] { ended(); });
    });
}

void SettingsViewSize::restore()
{
    m_running = Sequence::Restore;
    // Cleared before any request: a failure below leaves nothing to restore
    // twice, and the next opening reads the bounds afresh.
    const std::optional<QRectF> saved = std::exchange(m_saved, std::nullopt);
    // Restoring the maximized state consumes the flag, so a later close does not maximize again.
    const bool maximize = std::exchange(m_maximized, false);
    winCall(m_host, this, [saved, maximize](shell::WindowHost &h) {
        using namespace placement;
        // Maximized by the system while open (Win+Up, say): the bounds below
        // would be taken as the maximized window's.
        QFuture<void> done = andThen(h.isMaximized(), [&h](bool maximized) {
            return maximized ? h.setMaximized(false) : QtFuture::makeReadyFuture();
        });
        if (saved) {
            done = andThen(done, [&h] {
                // The normal minimum goes back first, because a saved size below MinimumWhileOpen
                // would otherwise be held at that minimum.
                return h.setLogicalMinSize(NormalMinimum.width(), NormalMinimum.height());
            });
            done = andThen(
                done, [&h, saved] { return h.setLogicalSize(saved->width(), saved->height()); });
            done =
                andThen(done, [&h, saved] { return h.setLogicalPosition(saved->x(), saved->y()); });
        }
        // Maximizing comes last, over the restored bounds, so those bounds become the normal ones
        // again.
        if (maximize)
            done = andThen(done, [&h] { return h.setMaximized(true); });
        return done;
    }).then(this, [this] { ended(); });
}

void SettingsViewSize::ended()
{
    m_running = Sequence::None;
    // m_next is cleared before open or close runs, so they see no sequence under way and start
    // their own. Close during enlarge: enlarge stops, and close restores.
    switch (std::exchange(m_next, Sequence::None)) {
    case Sequence::Enlarge:
        open();
        break;
    case Sequence::Restore:
        close();
        break;
    case Sequence::None:
        break;
    }
    // open or close may have started a new sequence; settled is emitted only when none did.
    if (m_running == Sequence::None)
        emit settled();
}

} // namespace quelvaro::view
