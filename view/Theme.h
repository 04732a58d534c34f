#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "view/paint/TextShadow.h"

#include <vector>

namespace quelvaro::view {

// Design tokens and timing curves shared by every part of the view.
class Theme : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Theme)
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor accent MEMBER accent CONSTANT FINAL)
    Q_PROPERTY(QColor accentHi MEMBER accentHi CONSTANT FINAL)
    Q_PROPERTY(QColor accentDim MEMBER accentDim CONSTANT FINAL)
    Q_PROPERTY(QColor ink MEMBER ink CONSTANT FINAL)
    Q_PROPERTY(QColor inkDim MEMBER inkDim CONSTANT FINAL)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT FINAL)
    Q_PROPERTY(QColor panel MEMBER panel CONSTANT FINAL)
    Q_PROPERTY(QColor dock MEMBER dock CONSTANT FINAL)
    Q_PROPERTY(QColor field MEMBER field CONSTANT FINAL)
    Q_PROPERTY(QColor line MEMBER line CONSTANT FINAL)
    Q_PROPERTY(QColor onAccent MEMBER onAccent CONSTANT FINAL)
    Q_PROPERTY(QColor onDanger MEMBER onDanger CONSTANT FINAL)
    // Fills of a hovered button: the dock's, the window buttons'.
    Q_PROPERTY(QColor hover MEMBER hover CONSTANT FINAL)
    Q_PROPERTY(QColor chromeHover MEMBER chromeHover CONSTANT FINAL)

    // Box shadows: under the dock, and the start button's glow.
    Q_PROPERTY(qreal dockShadowBlur MEMBER dockShadowBlur CONSTANT FINAL)
    Q_PROPERTY(qreal dockShadowY MEMBER dockShadowY CONSTANT FINAL)
    Q_PROPERTY(QColor dockShadowColor MEMBER dockShadowColor CONSTANT FINAL)
    Q_PROPERTY(qreal startShadowBlur MEMBER startShadowBlur CONSTANT FINAL)
    Q_PROPERTY(qreal startShadowY MEMBER startShadowY CONSTANT FINAL)
    Q_PROPERTY(QColor startShadowColor MEMBER startShadowColor CONSTANT FINAL)

    // Cubic Bézier curves in the form Easing.bezierCurve takes.
    Q_PROPERTY(QVariantList ease MEMBER ease CONSTANT FINAL)
    Q_PROPERTY(QVariantList entry MEMBER entry CONSTANT FINAL)

    // Font stacks (weight 600). `display` is also condensed to 85 %.
    Q_PROPERTY(QFont ui READ uiFont CONSTANT FINAL)
    Q_PROPERTY(QFont display READ displayFont CONSTANT FINAL)

    // Transition times in milliseconds.
    Q_PROPERTY(int popMs MEMBER popMs CONSTANT FINAL)
    Q_PROPERTY(int digitColorMs MEMBER digitColorMs CONSTANT FINAL)
    Q_PROPERTY(int plateColorMs MEMBER plateColorMs CONSTANT FINAL)
    Q_PROPERTY(int chromeFadeMs MEMBER chromeFadeMs CONSTANT FINAL)
    Q_PROPERTY(int dockFadeMs MEMBER dockFadeMs CONSTANT FINAL)
    Q_PROPERTY(int watermarkFadeMs MEMBER watermarkFadeMs CONSTANT FINAL)
    Q_PROPERTY(int pressMs MEMBER pressMs CONSTANT FINAL)
    Q_PROPERTY(int hoverMs MEMBER hoverMs CONSTANT FINAL)
    // The settings sheet: its fade-in, a control's colours as it is chosen,
    // the preview's plate colour, a hovered swatch's growth.
    Q_PROPERTY(int sheetFadeMs MEMBER sheetFadeMs CONSTANT FINAL)
    Q_PROPERTY(int chooseMs MEMBER chooseMs CONSTANT FINAL)
    Q_PROPERTY(int previewColorMs MEMBER previewColorMs CONSTANT FINAL)
    Q_PROPERTY(int swatchGrowMs MEMBER swatchGrowMs CONSTANT FINAL)
    Q_PROPERTY(qreal dockRise MEMBER dockRise CONSTANT FINAL)
    Q_PROPERTY(qreal plateRadius MEMBER plateRadius CONSTANT FINAL)

public:
    explicit Theme(QObject *parent = nullptr) : QObject(parent) {}

    QColor accent{0x2f, 0xd3, 0x9a};
    QColor accentHi{0x45, 0xe6, 0xad};
    QColor accentDim = QColor::fromRgbF(47 / 255.f, 211 / 255.f, 154 / 255.f, 0.15f);
    QColor ink{0xec, 0xed, 0xf1};
    QColor inkDim{0x88, 0x8d, 0x9a};
    QColor danger{0xff, 0x4f, 0x4f};
    QColor panel = QColor::fromRgbF(21 / 255.f, 22 / 255.f, 28 / 255.f, 0.98f);
    QColor dock = QColor::fromRgbF(27 / 255.f, 28 / 255.f, 35 / 255.f, 0.93f);
    QColor field{0x21, 0x23, 0x2b};
    QColor line = QColor::fromRgbF(1.f, 1.f, 1.f, 0.08f);
    QColor onAccent{0x0b, 0x0c, 0x10};
    QColor onDanger{0xff, 0xff, 0xff};
    QColor hover = QColor::fromRgbF(1.f, 1.f, 1.f, 0.09f);
    QColor chromeHover = QColor::fromRgbF(1.f, 1.f, 1.f, 0.1f);

    qreal dockShadowBlur = 22;
    qreal dockShadowY = 8;
    QColor dockShadowColor = QColor::fromRgbF(0.f, 0.f, 0.f, 0.5f);
    qreal startShadowBlur = 12;
    qreal startShadowY = 4;
    QColor startShadowColor = QColor::fromRgbF(47 / 255.f, 211 / 255.f, 154 / 255.f, 0.42f);

    QVariantList ease{0.25, 0.1, 0.25, 1.0, 1.0, 1.0};
    QVariantList easeInOut{0.42, 0.0, 0.58, 1.0, 1.0, 1.0};
    QVariantList entry{0.2, 0.9, 0.3, 1.0, 1.0, 1.0};

    int popMs = 340;
    int pulseHalfMs = 525;
    qreal pulseLow = 0.4;
    int digitColorMs = 350;
    int plateColorMs = 250;
    int chromeFadeMs = 180;
    int dockFadeMs = 160;
    int watermarkFadeMs = 160;
    int pressMs = 80;
    int hoverMs = 140;
    int sheetFadeMs = 180;
    int chooseMs = 130;
    int previewColorMs = 200;
    int swatchGrowMs = 100;
    qreal dockRise = 8;
    qreal plateRadius = 24;

    // "Segoe UI", the system's UI font, any sans-serif.
    static QFont uiFont();
    // The `ui` stack at a size and weight, letter spacing as a share of the size.
    Q_INVOKABLE QFont uiAt(qreal pixelSize, int weight, qreal spacingEm) const;
    // The `display` stack at a size, weight and width (100: normal).
    Q_INVOKABLE QFont displayAt(qreal pixelSize, int weight, int stretch) const;
    // "Bahnschrift", then the `ui` stack, condensed to 85 %.
    static QFont displayFont();

    // Text shadows, first on top: the time text's (`faint`: a plate too
    // faint to carry the digits, which then get a halo), the settings
    // preview's and the watermark's, each for white or black digits.
    static std::vector<TextShadow> timeShadows(bool faint, bool blackDigits);
    static std::vector<TextShadow> previewShadows(bool blackDigits);
    static std::vector<TextShadow> watermarkShadows(bool blackDigits);
};

} // namespace quelvaro::view
