#include "Theme.h"

#include <QFontDatabase>

namespace quelvaro {

namespace {

QStringList uiFamilies()
{
    QStringList families{QStringLiteral("Segoe UI")};
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (!system.isEmpty() && !families.contains(system))
        families << system;
    // fontconfig's alias; elsewhere the style hint below picks a sans-serif.
    families << QStringLiteral("sans-serif");
    return families;
}

QFont stack(const QStringList &families)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::DemiBold);
    // Outlines scale linearly, so a measurement at one size predicts any other.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

QFont Theme::uiFont()
{
    return stack(uiFamilies());
}

QFont Theme::displayFont()
{
    QFont font = stack(QStringList{QStringLiteral("Bahnschrift")} + uiFamilies());
    font.setStretch(85);
    return font;
}

} // namespace quelvaro
