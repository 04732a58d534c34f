#pragma once

#include <QException>
#include <QMetaType>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

namespace quelvaro::shell {

// An edge or corner of the window, named as the view names it.
enum class ResizeEdge
{
    North,
    South,
    East,
    West,
    NorthEast,
    NorthWest,
    SouthEast,
    SouthWest
};

QString toString(ResizeEdge edge);
std::optional<ResizeEdge> resizeEdgeFromString(const QString &name);
Qt::Edges toQtEdges(ResizeEdge edge);

// One monitor, in physical pixels.
struct MonitorInfo
{
    QPoint position;
    QSize size;
    double scaleFactor = 1.0;

    friend bool operator==(const MonitorInfo &, const MonitorInfo &) = default;
};

// The failure of one window request; what() is the text the view reports.
class WindowOpError : public QException
{
public:
    explicit WindowOpError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    void raise() const override { throw *this; }
    WindowOpError *clone() const override { return new WindowOpError(*this); }

private:
    QString m_text;
    QByteArray m_utf8;
};

} // namespace quelvaro::shell

Q_DECLARE_METATYPE(quelvaro::shell::MonitorInfo)
