#pragma once

#include <QObject>
#include <QRectF>

#include <optional>

namespace quelvaro::shell {
class WindowHost;
} // namespace quelvaro::shell

namespace quelvaro::view {

// The window's size for the settings sheet: 400 x 510 within the primary
// monitor while the sheet is open, the earlier bounds back once it closes.
// A maximized window first takes back its own bounds and is maximized again
// over them, so that a later double press still gives the overlay back.
//
// Both sequences wait for each request, so they may still be under way when
// the sheet opens or closes again. They never interleave: a close during the
// enlarging makes the enlarging stop at its next step and the restoring
// follow it; an open during the restoring waits for it, so it reads the
// restored bounds. Whatever the order of clicks, the window ends as the last
// of them asks.
class SettingsViewSize : public QObject
{
    Q_OBJECT
public:
    explicit SettingsViewSize(shell::WindowHost *host, QObject *parent = nullptr);

    // openSettingsView: saves the bounds, raises the minimum and enlarges.
    void open();
    // closeSettingsView: the normal minimum and the saved bounds again.
    void close();

    // The bounds before enlarging, in logical pixels; set while enlarged.
    const std::optional<QRectF> &savedBounds() const { return m_saved; }
    // A sequence is under way.
    bool busy() const { return m_running != Sequence::None; }

signals:
    // The last sequence ended and none follows.
    void settled();

private:
    enum class Sequence
    {
        None,
        Enlarge,
        Restore
    };

    void enlarge();
    void enlargeWithin(double scale);
    void restore();
    void ended();
    bool closedMeanwhile() const { return m_next == Sequence::Restore; }

    shell::WindowHost *m_host;
    std::optional<QRectF> m_saved;
    bool m_maximized = false; // maximized before enlarging: closing maximizes again
    Sequence m_running = Sequence::None;
    // What the sheet asked for while a sequence ran.
    Sequence m_next = Sequence::None;
};

} // namespace quelvaro::view
