#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "Overlay.h"

class QKeyEvent;

namespace quelvaro {

// Space, R and Escape for the whole view, whatever has focus inside it:
// watches its window's key events before any control gets them.
class KeyboardShortcuts : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quelvaro::Overlay *overlay READ overlay WRITE setOverlay NOTIFY overlayChanged)

public:
    explicit KeyboardShortcuts(QQuickItem *parent = nullptr);

    Overlay *overlay() const { return m_overlay; }
    void setOverlay(Overlay *overlay);

    // The input fields of the view: text and number fields and sliders.
    static bool isInputField(const QQuickItem *item);

signals:
    void overlayChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKeyPress(QKeyEvent *event);
    void leaveInputField(QQuickItem *focused);

    QPointer<Overlay> m_overlay;
    QPointer<QQuickWindow> m_watched;
    bool m_swallowSpaceRelease = false;
};

} // namespace quelvaro
