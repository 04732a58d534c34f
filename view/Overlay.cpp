#include "Overlay.h"

#include "Clock.h"
#include "Countdown.h"
#include "CuePlayer.h"
#include "Preferences.h"
#include "SinkAudioOutput.h"
#include "ToneCuePlayer.h"
#include "WindowActions.h"
#include "WindowHost.h"

#include <QJSEngine>

namespace quelvaro {

namespace {
Overlay::Bridge pendingBridge;
}

Overlay::Overlay(const Bridge &bridge, QObject *parent)
    : QObject(parent), m_host(bridge.host), m_prefs(std::make_unique<Preferences>())
{
    Clock *clock = bridge.clock;
    if (!clock) {
        m_ownClock = std::make_unique<SystemClock>();
        clock = m_ownClock.get();
    }
    CuePlayer *cues = bridge.cues;
    if (!cues) {
        m_ownCues = std::make_unique<ToneCuePlayer>(&SinkAudioOutput::open);
        cues = m_ownCues.get();
    }
    m_countdown = std::make_unique<Countdown>(*m_prefs, *clock, *cues);
    m_window = std::make_unique<WindowActions>(m_host);
}

Overlay::~Overlay() = default;

QUrl Overlay::startPage()
{
    return QUrl(QStringLiteral("qrc:/quelvaro/view/Main.qml"));
}

void Overlay::installHost(WindowHost *host)
{
    pendingBridge.host = host;
}

void Overlay::installBridge(const Bridge &bridge)
{
    pendingBridge = bridge;
}

Overlay *Overlay::create(QQmlEngine *, QJSEngine *)
{
    // One view per engine; the engine owns it.
    return new Overlay(pendingBridge);
}

void Overlay::startUp()
{
    if (m_started)
        return;
    m_started = true;
    m_countdown->resetRemainingToTotal();
    m_countdown->render();
    if (m_host) {
        m_host->showWindow();
        m_host->focusWindow();
    }
}

void Overlay::closeSettings()
{
    if (!m_settingsOpen)
        return;
    m_settingsOpen = false;
    emit settingsOpenChanged();
}

} // namespace quelvaro
