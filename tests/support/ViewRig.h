#pragma once

#include "app/Assembly.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingCues.h"
#include "timer/CuePlayer.h"

#include <QString>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace quelvaro::prefs {
class PreferenceStore;
class Preferences;
} // namespace quelvaro::prefs

namespace quelvaro::shell {
class WindowHost;
} // namespace quelvaro::shell

namespace quelvaro::timer {
class Countdown;
} // namespace quelvaro::timer

namespace quelvaro::view {
class Overlay;
} // namespace quelvaro::view

namespace quelvaro::test {

// The real view in the real main window, built and started by the program's
// own Assembly on a fake clock. Owns everything it builds and takes it down
// in reverse order, so a test's cleanup is one call.
// The executable must still import the QML plugin itself
// (Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)): a static library's initializer would
// be dropped by the linker.
class ViewRig
{
public:
    struct Options
    {
        // Without a host, window requests are only recorded.
        bool withHost = true;
        // Null: a silent player, so the tests never open the audio device.
        timer::CuePlayer *cues = nullptr;
        // Instead of `cues`: a recorder on the rig's own clock (recordedCues()).
        bool recordCues = false;
        // Null: the real settings file in its usual place.
        prefs::PreferenceStore *store = nullptr;
        // Off for a test that places and shows the window itself first.
        bool waitForExposed = true;
    };

    ViewRig();
    ~ViewRig();
    ViewRig(const ViewRig &) = delete;
    ViewRig &operator=(const ViewRig &) = delete;

    // Builds the window and starts the view in it as the program does;
    // false, with error(), if the view did not load or the window never showed.
    bool load(const Options &options);
    bool load() { return load(Options{}); }
    QString error() const { return m_error; }

    // The assembly (the view, engine, overlay, host and window, in that
    // order), then the clock and store. Safe to call twice.
    void reset();

    FakeClock &clock() { return *m_clock; }
    // The cues asked for, when loaded with recordCues; null otherwise.
    RecordingCues *recordedCues() const { return m_recorder.get(); }
    QQuickWindow *window() const;
    shell::WindowHost *host() const;
    QQmlEngine *engine() const;
    QObject *root() const;

    view::Overlay *overlay() const;
    timer::Countdown *countdown() const;
    prefs::Preferences *prefs() const;
    // A view item by objectName; null if there is none.
    QQuickItem *item(const char *name) const;

private:
    std::unique_ptr<prefs::PreferenceStore> m_ownStore;
    std::unique_ptr<FakeClock> m_clock;
    timer::SilentCuePlayer m_silence;
    std::unique_ptr<RecordingCues> m_recorder;
    std::unique_ptr<app::Assembly> m_assembly;
    QString m_error;
};

} // namespace quelvaro::test
