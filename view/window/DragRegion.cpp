#include "view/window/DragRegion.h"

#include <QQuickItem>

namespace quelvaro::view {

DragRegion::DragRegion(QObject *parent) : QObject(parent) {}

DragRegion *DragRegion::qmlAttachedProperties(QObject *object)
{
    return new DragRegion(object);
}

void DragRegion::setMark(shell::DragMark mark)
{
    if (mark == m_mark)
        return;
    m_mark = mark;
    // The host reads the mark from the item itself.
    shell::setDragMark(qobject_cast<QQuickItem *>(parent()), mark);
    emit markChanged();
}

} // namespace quelvaro::view
