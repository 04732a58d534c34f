#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "shell/DragRegions.h"

// The drag marks are the host's own; QML knows them as DragMark.
namespace DragMarkForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(quelvaro::shell::drag)
QML_NAMED_ELEMENT(DragMark)
} // namespace DragMarkForeign

namespace quelvaro::view {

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
    QML_ATTACHED(quelvaro::view::DragRegion)
    Q_PROPERTY(quelvaro::shell::drag::Mark mark READ mark WRITE setMark NOTIFY markChanged FINAL)
public:
    explicit DragRegion(QObject *parent = nullptr);
    static DragRegion *qmlAttachedProperties(QObject *object);

    shell::DragMark mark() const { return m_mark; }
    void setMark(shell::DragMark mark);

signals:
    void markChanged();

private:
    shell::DragMark m_mark = shell::DragMark::None;
};

} // namespace quelvaro::view
