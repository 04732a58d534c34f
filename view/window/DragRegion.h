#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quelvaro {

// The drag mark of a view item, as an attached property:
//   DragRegion.mark: DragRegion.Self
// Self: a primary press on this item itself moves the window (a double
// press toggles maximize). Subtree: presses anywhere inside count.
// Blocked: presses here never count, nor do marks further out.
class DragRegion : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragRegion)
    QML_ELEMENT
    QML_UNCREATABLE("attached only")
    QML_ATTACHED(DragRegion)
    Q_PROPERTY(Mark mark READ mark WRITE setMark NOTIFY markChanged FINAL)
public:
    enum Mark
    {
        None,
        Self,
        Subtree,
        Blocked
    };
    Q_ENUM(Mark)

    explicit DragRegion(QObject *parent = nullptr);
    static DragRegion *qmlAttachedProperties(QObject *object);

    Mark mark() const { return m_mark; }
    void setMark(Mark mark);

signals:
    void markChanged();

private:
    Mark m_mark = None;
};

} // namespace quelvaro
