#pragma once

#include "prefs/ColorMode.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quelvaro::prefs {
class Preferences;
} // namespace quelvaro::prefs

namespace quelvaro::timer {
class Countdown;
} // namespace quelvaro::timer

namespace quelvaro::view {

// The settings sheet's state and every control's action. Each control acts
// on the running view at once; the sheet itself keeps only what the controls
// show (field texts, slider positions, value texts, marks). QML binds to it
// and forwards input here.
class SettingsSheet : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsSheet)
    QML_ELEMENT
    QML_UNCREATABLE("owned by Overlay")

    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged FINAL)
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged FINAL)

    Q_PROPERTY(QString minutesText READ minutesText NOTIFY minutesTextChanged FINAL)
    Q_PROPERTY(QString secondsText READ secondsText NOTIFY secondsTextChanged FINAL)
    Q_PROPERTY(QString everyText READ everyText NOTIFY everyTextChanged FINAL)

    Q_PROPERTY(int warnSlider READ warnSlider NOTIFY warnChanged FINAL)
    Q_PROPERTY(QString pctOut READ pctOut NOTIFY warnChanged FINAL)
    Q_PROPERTY(int beepSlider READ beepSlider NOTIFY beepChanged FINAL)
    Q_PROPERTY(QString beepOut READ beepOut NOTIFY beepChanged FINAL)
    Q_PROPERTY(int opacitySlider READ opacitySlider NOTIFY opacityChanged FINAL)
    Q_PROPERTY(QString opOut READ opOut NOTIFY opacityChanged FINAL)

    Q_PROPERTY(bool overtimeMark READ overtimeMark NOTIFY overtimeMarkChanged FINAL)
    Q_PROPERTY(bool remindMark READ remindMark NOTIFY remindMarksChanged FINAL)
    Q_PROPERTY(int remindBeepsMark READ remindBeepsMark NOTIFY remindMarksChanged FINAL)
    Q_PROPERTY(bool remindRowsDimmed READ remindRowsDimmed NOTIFY remindMarksChanged FINAL)
    Q_PROPERTY(int activeSwatch READ activeSwatch NOTIFY activeSwatchChanged FINAL)

    Q_PROPERTY(QVariantList presets READ presets CONSTANT FINAL)
    Q_PROPERTY(QStringList palette READ palette CONSTANT FINAL)
    // What the numeric fields accept as typed: a sign, digits, a fraction.
    Q_PROPERTY(QString numberPattern READ numberPattern CONSTANT FINAL)

public:
    enum Field
    {
        Minutes,
        Seconds,
        Every
    };
    Q_ENUM(Field)

    // What opening and closing start outside the sheet.
    struct Hooks
    {
        std::function<void()> openView;  // enlarge the window; not waited for
        std::function<void()> closeView; // restore the window; not waited for
        std::function<void()> save;      // write all settings
    };

    static constexpr int MaxMinutes = 999;
    static constexpr int MaxSeconds = 59;
    // The warning slider's lowest stop and its step; the stored settings'
    // ranges are in PreferenceTable.h.
    static constexpr int WarnMin = 5;
    static constexpr int WarnStep = 5;
    // One notch of an ordinary mouse wheel, in eighths of a degree.
    static constexpr int WheelNotch = 120;

    SettingsSheet(prefs::Preferences &prefs, timer::Countdown &countdown, Hooks hooks,
                  QObject *parent = nullptr);

    // The start-up sequence's part: the opacity slider and the selectors'
    // marks from the loaded settings.
    void startUp();

    // Fills the controls from the current values, shows the sheet on the
    // "Durasi" tab and starts the enlarging. Does nothing while open.
    Q_INVOKABLE void openSettings();
    // Hides the sheet at once, starts the restoring, then saves.
    Q_INVOKABLE void closeSettings();
    // The program ends: a sheet still open saves as closing it would, so
    // nothing set in it is lost. Once per run.
    Q_INVOKABLE void saveBeforeExit();

    Q_INVOKABLE void setTab(const QString &name);

    // A field's text as the user left it after a keystroke.
    Q_INVOKABLE void editField(quelvaro::view::SettingsSheet::Field field, const QString &text);
    // Up/Down: the field's value moved by `steps` within its range.
    Q_INVOKABLE void stepField(quelvaro::view::SettingsSheet::Field field, int steps);
    // The wheel over a focused field: a step per notch, fine wheels gathered.
    Q_INVOKABLE void wheelField(quelvaro::view::SettingsSheet::Field field, int angleDelta);
    Q_INVOKABLE void choosePreset(int minutes);

    Q_INVOKABLE void moveWarnSlider(int value);
    Q_INVOKABLE void moveBeepSlider(int value);
    Q_INVOKABLE void moveOpacitySlider(int value);

    Q_INVOKABLE void chooseOvertime(bool on);
    Q_INVOKABLE void chooseRemind(bool on);
    Q_INVOKABLE void chooseRemindBeeps(int beeps);
    Q_INVOKABLE void chooseColorMode(quelvaro::prefs::ColorMode mode);
    Q_INVOKABLE void chooseSwatch(int index);

    // Takes the duration from the two fields; a total of 0 changes nothing.
    void commitDuration();
    void applyOvertimeSeg();
    void applyOtRemind();
    void markSwatch();

    bool isOpen() const { return m_open; }
    QString tab() const { return m_tab; }
    QString minutesText() const { return m_minutesText; }
    QString secondsText() const { return m_secondsText; }
    QString everyText() const { return m_everyText; }
    int warnSlider() const { return m_warnSlider; }
    QString pctOut() const { return m_pctOut; }
    int beepSlider() const { return m_beepSlider; }
    QString beepOut() const { return m_beepOut; }
    int opacitySlider() const { return m_opacitySlider; }
    QString opOut() const { return m_opOut; }
    bool overtimeMark() const { return m_overtimeMark; }
    bool remindMark() const { return m_remindMark; }
    int remindBeepsMark() const { return m_remindBeepsMark; }
    bool remindRowsDimmed() const { return m_remindRowsDimmed; }
    int activeSwatch() const { return m_activeSwatch; }
    QVariantList presets() const;
    QStringList palette() const;
    QString numberPattern() const;

    // The warning slider's place for a threshold: the nearest step.
    static int warnSliderFor(int percent);
    static QString beepText(int seconds);

signals:
    void openChanged();
    // Each opening, after the controls are filled: the fade-in starts.
    void opened();
    void tabChanged();
    void minutesTextChanged();
    void secondsTextChanged();
    void everyTextChanged();
    void warnChanged();
    void beepChanged();
    void opacityChanged();
    void overtimeMarkChanged();
    void remindMarksChanged();
    void activeSwatchChanged();

private:
    void setFieldText(Field field, const QString &text);
    void applyEvery();
    void showWarn(int slider, int percent);
    void showBeep(int seconds);
    void showOpacity(int percent);
    void save();

    prefs::Preferences &m_prefs;
    timer::Countdown &m_countdown;
    Hooks m_hooks;

    bool m_open = false;
    bool m_savedForExit = false;
    QString m_tab = QStringLiteral("durasi");
    // Until the first opening the controls hold the default settings.
    QString m_minutesText = QStringLiteral("10");
    QString m_secondsText = QStringLiteral("0");
    QString m_everyText = QStringLiteral("10");
    int m_warnSlider = 25;
    QString m_pctOut = QStringLiteral("25%");
    int m_beepSlider = 10;
    QString m_beepOut = QStringLiteral("10 dtk");
    int m_opacitySlider = 74;
    QString m_opOut = QStringLiteral("74%");
    bool m_overtimeMark = false;
    bool m_remindMark = false;
    int m_remindBeepsMark = 0;
    bool m_remindRowsDimmed = false;
    int m_activeSwatch = -1;
    int m_wheelRest[3] = {0, 0, 0};
};

} // namespace quelvaro::view
