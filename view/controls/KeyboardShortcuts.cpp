#include "view/controls/KeyboardShortcuts.h"

#include "timer/Countdown.h"
#include "view/controls/KeyRules.h"
#include "view/controls/platform/SpaceBar.h"
#include "view/window/InputFields.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace quelvaro::view {

namespace {

// The space bar by its physical key where the platform tells us the scan code,
// so that a layout mapping it to another character still toggles.
bool isSpaceBar(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Space || isSpaceBarScanCode(event.nativeScanCode());
}

bool isLetterR(const QKeyEvent &event)
{
    const QString text = event.text();
    return event.key() == Qt::Key_R || text == QLatin1String("r") || text == QLatin1String("R");
}

} // namespace

KeyboardShortcuts::KeyboardShortcuts(QQuickItem *parent) : QQuickItem(parent) {}

void KeyboardShortcuts::setCountdown(timer::Countdown *countdown)
{
    if (m_countdown == countdown)
        return;
    m_countdown = countdown;
    emit countdownChanged();
}

void KeyboardShortcuts::setSettingsOpen(bool open)
{
    if (m_settingsOpen == open)
        return;
    m_settingsOpen = open;
    emit settingsOpenChanged();
}

namespace {

// The outermost input field holding `item`: a spin box rather than the text
// input inside it.
QQuickItem *enclosingField(QQuickItem *item)
{
    QQuickItem *field = nullptr;
    for (; item; item = item->parentItem())
        if (isInputFieldItself(item))
            field = item;
    return field;
}

} // namespace

bool KeyboardShortcuts::isInputField(const QQuickItem *item)
{
    return enclosingField(const_cast<QQuickItem *>(item)) != nullptr;
}

void KeyboardShortcuts::leaveInputField(QQuickItem *focused)
{
    if (QQuickItem *field = enclosingField(focused))
        field->setFocus(false);
    focused->setFocus(false);
    // A field that is its own focus scope may keep the focus inside it.
    if (isInputField(m_watched->activeFocusItem()))
        m_watched->contentItem()->forceActiveFocus();
}

void KeyboardShortcuts::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = data.window;
        if (m_watched)
            m_watched->installEventFilter(this);
    }
    QQuickItem::itemChange(change, data);
}

bool KeyboardShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && m_countdown) {
        if (event->type() == QEvent::KeyPress)
            return handleKeyPress(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::KeyRelease && m_swallowSpaceRelease &&
            isSpaceBar(*static_cast<QKeyEvent *>(event))) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (!key->isAutoRepeat())
                m_swallowSpaceRelease = false;
            return true;
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

bool KeyboardShortcuts::handleKeyPress(QKeyEvent *event)
{
    QQuickItem *focused = m_watched->activeFocusItem();
    const ViewFocus focus{m_settingsOpen, isInputField(focused)};
    const KeyPress key{event->key() == Qt::Key_Escape, isSpaceBar(*event), isLetterR(*event)};

    switch (decideKey(key, focus)) {
    case KeyAction::Escape:
        if (focus.inputFieldFocused && focused)
            leaveInputField(focused);
        if (focus.settingsOpen)
            emit closeSettingsRequested();
        return false;
    case KeyAction::ToggleRunning:
        // Swallowed with its release, so a focused button is not clicked as well.
        m_swallowSpaceRelease = true;
        m_countdown->toggle();
        return true;
    case KeyAction::Reset:
        m_countdown->reset();
        return false;
    case KeyAction::Ignore:
        return false;
    }
    return false;
}

} // namespace quelvaro::view
