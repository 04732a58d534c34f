/*
 * Emits shown once, on the first frame swap of the item's window while that window is visible and
 * exposed; until then each scene change moves the watch to the new window.
 */
#include "view/face/FirstFrame.h"

#include <QQuickWindow>

namespace quelvaro::view {

FirstFrame::FirstFrame(QQuickItem *parent) : QQuickItem(parent) {}

void FirstFrame::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange && !m_shown) {
        disconnect(m_watch);
        // Queued: a threaded render loop swaps on its own thread.
        if (data.window)
            m_watch = connect(data.window, &QQuickWindow::frameSwapped, this,
                              &FirstFrame::frameSwapped, Qt::QueuedConnection);
    }
    QQuickItem::itemChange(change, data);
}

void FirstFrame::frameSwapped()
{
    const QQuickWindow *w = window();
    // Swaps before the window shows are ignored, so watching goes on until one lands on screen.
    if (m_shown || !w || !w->isVisible() || !w->isExposed())
        return;
    m_shown = true;
    disconnect(m_watch);
    emit shown();
}

} // namespace quelvaro::view
