#include "tests/support/ViewRig.h"

#include "prefs/PreferenceStore.h"
#include "shell/AppIdentity.h"
#include "shell/WindowHost.h"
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
    timer::CuePlayer *cues = options.cues ? options.cues : &m_silence;
    if (options.recordCues) {
        m_recorder = std::make_unique<RecordingCues>(*m_clock);
        cues = m_recorder.get();
    }
    m_window = shell::createMainWindow();
    if (!m_window) {
        m_error = QStringLiteral("the main window cannot be created");
        return false;
    }
    if (options.withHost)
        m_host = std::make_unique<shell::WindowHost>(*m_window);
    prefs::PreferenceStore *store = options.store;
    if (!store) {
        m_ownStore =
            std::make_unique<prefs::IniPreferenceStore>(prefs::IniPreferenceStore::defaultFilePath(
                QString::fromLatin1(shell::identity::ApplicationId)));
        store = m_ownStore.get();
    }
    m_overlay = std::make_unique<view::Overlay>(
        view::Overlay::Parts{m_host.get(), *m_clock, *cues, *store});
    m_engine = std::make_unique<QQmlEngine>();
    m_view = shell::loadView(*m_engine, *m_window, view::Overlay::startPage(),
                             {{QStringLiteral("overlay"), QVariant::fromValue(m_overlay.get())}});
    if (!m_view.root) {
        m_error = m_view.error;
        return false;
    }
    if (options.waitForExposed && !QTest::qWaitForWindowExposed(m_window.get())) {
        m_error = QStringLiteral("the window was never exposed");
        return false;
    }
    return true;
}

void ViewRig::reset()
{
    m_view.root.reset();
    m_engine.reset();
    m_overlay.reset();
    m_host.reset();
    m_window.reset();
    m_recorder.reset();
    m_clock.reset();
    m_ownStore.reset();
    m_error.clear();
}

timer::Countdown *ViewRig::countdown() const
{
    return overlay()->countdown();
}

prefs::Preferences *ViewRig::prefs() const
{
    return overlay()->prefs();
}

QQuickItem *ViewRig::item(const char *name) const
{
    return m_view.root->findChild<QQuickItem *>(QString::fromLatin1(name));
}

} // namespace quelvaro::test
