#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quelvaro::view {

// Tells once when its window has put a frame on the screen: the first frame
// swapped while the window is visible. Animations that must be seen from
// their start begin there, not when the view is built.
class FirstFrame : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit FirstFrame(QQuickItem *parent = nullptr);

signals:
    void shown();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void frameSwapped();

    QMetaObject::Connection m_watch;
    bool m_shown = false;
};

} // namespace quelvaro::view
