/*
 * Test harness that builds the program's Assembly from a fresh FakeClock, a cue player and a
 * preference store, and starts the overlay's start page in its window. load always resets first,
 * so one rig can load repeatedly; accessors return null until a load has built an assembly.
 */
#include "tests/support/ViewRig.h"

#include "prefs/PreferenceStore.h"
#include "shell/AppIdentity.h"
#include "view/Overlay.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace quelvaro::test {

ViewRig::ViewRig() = default;

ViewRig::~ViewRig()
{
    reset();
}

bool ViewRig::load(const Options &options)
{
    reset();
    m_clock = std::make_unique<FakeClock>();
    // A recorder, when asked for, replaces any given player.
    timer::CuePlayer *cues = options.cues ? options.cues : &m_silence;
    if (options.recordCues) {
        m_recorder = std::make_unique<RecordingCues>(*m_clock);
        cues = m_recorder.get();
    }
    prefs::PreferenceStore *store = options.store;
    if (!store) {
        m_ownStore =
            std::make_unique<prefs::IniPreferenceStore>(prefs::IniPreferenceStore::defaultFilePath(
                QString::fromLatin1(shell::identity::ApplicationId)));
        store = m_ownStore.get();
    }
    // The assembly takes the clock, cues and store by reference, so they must outlive it.
    m_assembly = std::make_unique<app::Assembly>(
        app::Assembly::Services{*m_clock, *cues, *store, options.withHost});
    // On failure the assembly stays, so its window and parts can still be inspected.
    if (!m_assembly->start(view::Overlay::startPage())) {
        m_error = m_assembly->error();
        return false;
    }
    if (options.waitForExposed && !QTest::qWaitForWindowExposed(window())) {
        m_error = QStringLiteral("the window was never exposed");
        return false;
    }
    return true;
}

void ViewRig::reset()
{
    // The assembly goes first, before the clock, recorder and store it refers to.
    m_assembly.reset();
    m_recorder.reset();
    m_clock.reset();
    m_ownStore.reset();
    m_error.clear();
}

QQuickWindow *ViewRig::window() const
{
    return m_assembly ? m_assembly->window() : nullptr;
}

shell::WindowHost *ViewRig::host() const
{
    return m_assembly ? m_assembly->host() : nullptr;
}

QQmlEngine *ViewRig::engine() const
{
    return m_assembly ? &m_assembly->engine() : nullptr;
}

QObject *ViewRig::root() const
{
    return m_assembly ? m_assembly->root() : nullptr;
}

view::Overlay *ViewRig::overlay() const
{
    return m_assembly ? &m_assembly->overlay() : nullptr;
}

timer::Countdown *ViewRig::countdown() const
{
    // Needs a loaded rig: overlay() is not checked for null here.
    return overlay()->countdown();
}

prefs::Preferences *ViewRig::prefs() const
{
    return overlay()->prefs();
}

QQuickItem *ViewRig::item(const char *name) const
{
    return root()->findChild<QQuickItem *>(QString::fromLatin1(name));
}

} // namespace quelvaro::test
