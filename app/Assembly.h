#pragma once

#include "shell/Shell.h"
#include "view/Overlay.h"

#include <QQmlEngine>
#include <QString>
#include <QUrl>

#include <memory>

class QQuickWindow;

namespace quelvaro::prefs {
class PreferenceStore;
} // namespace quelvaro::prefs

namespace quelvaro::shell {
class WindowHost;
} // namespace quelvaro::shell

namespace quelvaro::timer {
class Clock;
class CuePlayer;
} // namespace quelvaro::timer

namespace quelvaro::app {

// The program's objects, built in one place in the order they need one
// another: the main window and its host, the view's state over the clock,
// cue player and settings store handed in, the QML engine and the start
// page. The program and the view tests build it alike and differ only in
// what they hand in. Taken down in reverse order: the page first, the
// window last.
class Assembly
{
public:
    struct Services
    {
        timer::Clock &clock;
        timer::CuePlayer &cues;
        prefs::PreferenceStore &store;
        // Without a host the window is neither placed nor shown, and every
        // window request of the view does nothing.
        bool withHost = true;
    };

    explicit Assembly(const Services &services);
    ~Assembly();
    Assembly(const Assembly &) = delete;
    Assembly &operator=(const Assembly &) = delete;

    // Start-up: the stored settings and the state they give, then `page`
    // loaded into the hidden window, then the window placed and shown.
    // False, with error(), when the window or the page cannot be made;
    // nothing is shown then.
    bool start(const QUrl &page);
    QString error() const { return m_error; }

    // Null when the system gave no window.
    QQuickWindow *window() const { return m_window.get(); }
    shell::WindowHost *host() const { return m_host.get(); }
    view::Overlay &overlay() { return m_overlay; }
    QQmlEngine &engine() { return m_engine; }
    // The page's root item once started; null before or after a failure.
    QObject *root() const { return m_view.root.get(); }

private:
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<shell::WindowHost> m_host;
    view::Overlay m_overlay;
    // After everything the page uses, so it goes first.
    QQmlEngine m_engine;
    shell::LoadedView m_view;
    QString m_error;
};

} // namespace quelvaro::app
