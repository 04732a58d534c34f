#include "Theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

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

namespace {

// Pixel sizes are whole numbers in QFont; a size with a fraction goes in as
// points, which text layout turns back into exactly these pixels.
void setSize(QFont &font, qreal pixelSize)
{
    if (pixelSize == std::floor(pixelSize)) {
        font.setPixelSize(int(pixelSize));
        return;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96.0;
    font.setPointSizeF(pixelSize * 72.0 / dpi);
}

} // namespace

QFont Theme::uiAt(qreal pixelSize, int weight, qreal spacingEm) const
{
    QFont font = uiFont();
    setSize(font, pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacingEm * pixelSize);
    return font;
}

QFont Theme::displayAt(qreal pixelSize, int weight, int stretch) const
{
    QFont font = displayFont();
    setSize(font, pixelSize);
    font.setWeight(QFont::Weight(weight));
    font.setStretch(stretch);
    return font;
}

} // namespace quelvaro
