// A translucent top-level window that shows one image over the view it belongs to.
#pragma once

#include <QBackingStore>
#include <QImage>
#include <QPoint>
#include <QWindow>

#include <functional>

namespace quelvaro::view {

// The size of the view, owned by it and so kept above it; shows one image at
// a place in device pixels and never takes the focus. `painted` is called on
// its first paint after being shown; `reached` when the pointer reaches it.
class LayerWindow final : public QWindow
{
public:
    LayerWindow(QWindow &owner, std::function<void()> painted, std::function<void()> reached);

    bool painted() const { return m_wasPainted; }
    void setContent(const QImage &image, QPoint origin);

protected:
    void exposeEvent(QExposeEvent *) override;
    void hideEvent(QHideEvent *) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void paint();

    QBackingStore m_store{this};
    QImage m_image;
    QPoint m_origin;
    bool m_wasPainted = false;
    std::function<void()> m_painted;
    std::function<void()> m_reached;
};

} // namespace quelvaro::view
