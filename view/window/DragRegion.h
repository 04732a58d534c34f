#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "DragRegions.h"

// The drag marks are the host's own; QML knows them as DragMark.
namespace DragMarkForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(quelvaro::drag)
QML_NAMED_ELEMENT(DragMark)
} // namespace DragMarkForeign

namespace quelvaro {

// The drag mark of a view item, as an attached property:
//   DragRegion.mark: DragMark.Self
// Self: a primary press on this item itself moves the window (a double
// press toggles maximize). Subtree: presses anywhere inside count.
// Blocked: presses here never count, nor do marks further out.
class DragRegion : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragRegion)
    QML_ELEMENT
    QML_UNCREATABLE("attached only")
    QML_ATTACHED(quelvaro::DragRegion)
    Q_PROPERTY(quelvaro::drag::Mark mark READ mark WRITE setMark NOTIFY markChanged FINAL)
public:
    explicit DragRegion(QObject *parent = nullptr);
    static DragRegion *qmlAttachedProperties(QObject *object);

    DragMark mark() const { return m_mark; }
    void setMark(DragMark mark);

signals:
    void markChanged();

private:
    DragMark m_mark = DragMark::None;
};

} // namespace quelvaro
