#pragma once

#include <QFont>
#include <QRasterWindow>
#include <QString>

namespace quelvaro::view {

// A tooltip's own window: one line of text on the panel colour in a small
// top-level window the system keeps above the others, outside the overlay
// and never clipped by it. It takes neither the pointer nor the focus.
class TipWindow final : public QRasterWindow
{
    Q_OBJECT
public:
    explicit TipWindow(QWindow *owner);

    QString text() const { return m_text; }
    // Sizes the window to the text on one line.
    void setText(const QString &text);
    // Just below the pointer, whole on the pointer's screen: above the
    // pointer where there is no room below, moved in from the side edges.
    void placeAtPointer();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont m_font;
    QString m_text;
};

} // namespace quelvaro::view
