/*
 * Builds the font stacks and text-shadow lists that Theme exposes. Every font starts from one
 * shared stack: a family list, a sans-serif style hint, demibold weight and no hinting. The sized
 * variants then override size, weight and letter spacing or stretch. A fractional pixel size is
 * converted to points using the primary screen's logical DPI. The shadow functions return fixed
 * lists chosen by whether the digits are black and, for the time text, whether the plate is faint.
 */
#include "view/Theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace quelvaro::view {

namespace {

QStringList uiFamilies()
{
    QStringList families{QStringLiteral("Segoe UI")};
    const QString system = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    // The system font is added only when it is non-empty and differs from "Segoe UI", so the list
    // never repeats a family.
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

QColor withAlpha(Qt::GlobalColor color, qreal alpha)
{
    QColor c(color);
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

QFont Theme::uiFont()
{
    return stack(uiFamilies());
}

QFont Theme::displayFont()
{
    // "Bahnschrift" is tried first, and the ui families follow as fallbacks.
    QFont font = stack(QStringList{QStringLiteral("Bahnschrift")} + uiFamilies());
    font.setStretch(85);
    return font;
}

namespace {

// Pixel sizes are whole numbers in QFont; a size with a fraction goes in as
// points, which text layout turns back into exactly these pixels.
void setSize(QFont &font, qreal pixelSize)
{
    // A whole size such as 14.0 goes in as 14 px. A size of 13.5 at 96 dpi becomes 13.5 * 72 / 96
    // = 10.125 pt.
    if (pixelSize == std::floor(pixelSize)) {
        font.setPixelSize(int(pixelSize));
        return;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The DPI is rounded, and 96 is assumed when there is no screen.
    const qreal dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96.0;
    font.setPointSizeF(pixelSize * 72.0 / dpi);
}

} // namespace

QFont Theme::uiAt(qreal pixelSize, int weight, qreal spacingEm) const
{
    QFont font = uiFont();
    setSize(font, pixelSize);
    font.setWeight(QFont::Weight(weight));
    // Spacing is absolute, in pixels: 0.05 em at 20 px adds 1 px after each letter.
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacingEm * pixelSize);
    return font;
}

QFont Theme::displayAt(qreal pixelSize, int weight, int stretch) const
{
    QFont font = displayFont();
    setSize(font, pixelSize);
    font.setWeight(QFont::Weight(weight));
    // This replaces the 85 % stretch that displayFont sets.
    font.setStretch(stretch);
    return font;
}

std::vector<TextShadow> Theme::timeShadows(bool faint, bool blackDigits)
{
    if (faint) {
        const QColor c = blackDigits ? QColor(Qt::white) : QColor(Qt::black);
        // Faint plates get three fully opaque shadows in the colour opposite to the digits, which
        // together form a halo.
        return {{0, 0, 4, c}, {0, 2, 16, c}, {0, 0, 22, c}};
    }
    if (blackDigits)
        return {{0, 1, 9, withAlpha(Qt::white, 0.7)}};
    return {{0, 2, 14, withAlpha(Qt::black, 0.55)}};
}

std::vector<TextShadow> Theme::previewShadows(bool blackDigits)
{
    if (blackDigits)
        return {{0, 1, 8, withAlpha(Qt::white, 0.7)}};
    return {{0, 2, 12, withAlpha(Qt::black, 0.6)}};
}

std::vector<TextShadow> Theme::watermarkShadows(bool blackDigits)
{
    if (blackDigits)
        return {{0, 1, 3, withAlpha(Qt::white, 0.85)}};
    return {{0, 1, 3, withAlpha(Qt::black, 0.9)}};
}

} // namespace quelvaro::view
