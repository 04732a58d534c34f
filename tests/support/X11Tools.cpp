#include "tests/support/X11Tools.h"

#include <QProcess>
#include <QRegularExpression>

namespace quelvaro::test {

QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

QRect serverGeometry(const QWindow &window)
{
    const QString info =
        runTool(QStringLiteral("xwininfo"), {"-id", QString::number(window.winId())});
    auto field = [&info](const char *name) {
        const auto m =
            QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(name)))
                .match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

QList<WId> clientStacking()
{
    const QString out = runTool(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    QList<WId> ids;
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
    return u >= 0 && l >= 0 && u > l;
}

} // namespace quelvaro::test
