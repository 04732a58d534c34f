// What the X utilities say about the test's windows.
#include "tests/support/X11Tools.h"

#include <QHash>
#include <QRegularExpression>

namespace quelvaro::test {

QRect serverGeometry(const QWindow &window)
{
    return winInfoGeometry(
        runTool(QStringLiteral("xwininfo"), {"-id", QString::number(window.winId())}));
}

QRect winInfoGeometry(const QString &info)
{
    // Lines such as "  Absolute upper-left X:  640".
    static const QRegularExpression line(QStringLiteral("^\\s*([^:\\n]+):\\s+(-?\\d+)$"),
                                         QRegularExpression::MultilineOption);
    QHash<QString, int> fields;
    // A repeated field name keeps its last value.
    for (const auto &m : line.globalMatch(info))
        fields.insert(m.captured(1), m.captured(2).toInt());
    const auto field = [&fields](const char *name) {
        // A missing field becomes -1, so empty or failed output gives a rectangle of all -1.
        return fields.value(QString::fromLatin1(name), -1);
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

QList<WId> clientStacking()
{
    const QString out = runTool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    QList<WId> ids;
    // Only lowercase hex ids match; a failed xprop run gives an empty list.
    static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (const auto &m : id.globalMatch(out))
        ids << m.captured(0).toULongLong(nullptr, 16);
    return ids;
}

bool stackedAbove(const QWindow &upper, const QWindow &lower)
{
    const QList<WId> order = clientStacking();
    const qsizetype u = order.indexOf(upper.winId());
    const qsizetype l = order.indexOf(lower.winId());
    // The list runs bottom to top, so the higher index lies above; a window absent from the list
    // gives false.
    return u >= 0 && l >= 0 && u > l;
}

} // namespace quelvaro::test
