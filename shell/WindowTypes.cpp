/*
 * Converts ResizeEdge values to and from the names the view uses, and to Qt edge flags. Both name
 * lookups search one table, so a name and its edge are defined in a single place.
 */
#include "shell/WindowTypes.h"

#include <array>
#include <utility>

namespace quelvaro::shell {

namespace {
// The single list of names, used by both toString and resizeEdgeFromString.
constexpr std::array<std::pair<ResizeEdge, const char *>, 8> EdgeNames{{
    {ResizeEdge::North, "North"},
    {ResizeEdge::South, "South"},
    {ResizeEdge::East, "East"},
    {ResizeEdge::West, "West"},
    {ResizeEdge::NorthEast, "NorthEast"},
    {ResizeEdge::NorthWest, "NorthWest"},
    {ResizeEdge::SouthEast, "SouthEast"},
    {ResizeEdge::SouthWest, "SouthWest"},
}};
}

QString toString(ResizeEdge edge)
{
    for (const auto &[e, name] : EdgeNames)
        if (e == edge)
            return QString::fromLatin1(name);
    // A value outside the table gives an empty string, which resizeEdgeFromString does not accept.
    return {};
}

std::optional<ResizeEdge> resizeEdgeFromString(const QString &name)
{
    for (const auto &[e, n] : EdgeNames)
        if (name == QLatin1String(n))
            return e;
    return std::nullopt;
}

Qt::Edges toQtEdges(ResizeEdge edge)
{
    switch (edge) {
    case ResizeEdge::North:
        return Qt::TopEdge;
    case ResizeEdge::South:
        return Qt::BottomEdge;
    case ResizeEdge::East:
        return Qt::RightEdge;
    case ResizeEdge::West:
        return Qt::LeftEdge;
    case ResizeEdge::NorthEast:
        return Qt::TopEdge | Qt::RightEdge;
    case ResizeEdge::NorthWest:
        return Qt::TopEdge | Qt::LeftEdge;
    case ResizeEdge::SouthEast:
        return Qt::BottomEdge | Qt::RightEdge;
    case ResizeEdge::SouthWest:
        return Qt::BottomEdge | Qt::LeftEdge;
    }
    // Reached only for a value outside the enumerators; it yields no edges.
    return {};
}

} // namespace quelvaro::shell
