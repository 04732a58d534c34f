#include "ViewRig.h"

#include "AppIdentity.h"
#include "Overlay.h"
#include "PreferenceStore.h"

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
    CuePlayer *cues = options.cues ? options.cues : &m_silence;
    if (options.recordCues) {
        m_recorder = std::make_unique<RecordingCues>(*m_clock);
        cues = m_recorder.get();
    }
    PreferenceStore *store = options.store;
    if (!store) {
        m_ownStore = std::make_unique<IniPreferenceStore>(
            IniPreferenceStore::defaultFilePath(QString::fromLatin1(identity::ApplicationId)));
        store = m_ownStore.get();
    }
    m_assembly = std::make_unique<app::Assembly>(
        app::Assembly::Services{*m_clock, *cues, *store, options.withHost});
    if (!m_assembly->start(Overlay::startPage())) {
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

WindowHost *ViewRig::host() const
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

Overlay *ViewRig::overlay() const
{
    return m_assembly ? &m_assembly->overlay() : nullptr;
}

Countdown *ViewRig::countdown() const
{
    return overlay()->countdown();
}

Preferences *ViewRig::prefs() const
{
    return overlay()->prefs();
}

QQuickItem *ViewRig::item(const char *name) const
{
    return root()->findChild<QQuickItem *>(QString::fromLatin1(name));
}

} // namespace quelvaro::test
