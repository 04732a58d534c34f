/*
 * Exposes the settings as Qt properties, each with a getter, a setter and a change signal, so the
 * meta-object system and anything bound through it can read, write and follow them. Every member
 * starts at its fallback from PreferenceTable.h, so an object nobody has loaded holds the
 * defaults. loadPrefs overwrites what the store gives through the setters, and savePrefs reads
 * every value back through the getters.
 */
#pragma once

#include "prefs/PreferenceTable.h"

#include <QObject>
#include <QString>

namespace quelvaro::prefs {

// The eleven user settings, live for the whole view. Each is named as its key
// in the store (PreferenceTable.h). Setters notify only on a real change.
class Preferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 totalSec READ totalSec WRITE setTotalSec NOTIFY totalSecChanged)
    Q_PROPERTY(QString bgColor READ bgColor WRITE setBgColor NOTIFY bgColorChanged)
    Q_PROPERTY(int bgOpacity READ bgOpacity WRITE setBgOpacity NOTIFY bgOpacityChanged)
    Q_PROPERTY(quelvaro::prefs::ColorMode colorMode READ colorMode WRITE setColorMode NOTIFY
                   colorModeChanged)
    Q_PROPERTY(int warnPercent READ warnPercent WRITE setWarnPercent NOTIFY warnPercentChanged)
    Q_PROPERTY(int beepLast READ beepLast WRITE setBeepLast NOTIFY beepLastChanged)
    Q_PROPERTY(bool sticky READ sticky WRITE setSticky NOTIFY stickyChanged)
    Q_PROPERTY(bool overtime READ overtime WRITE setOvertime NOTIFY overtimeChanged)
    Q_PROPERTY(bool otRemind READ otRemind WRITE setOtRemind NOTIFY otRemindChanged)
    Q_PROPERTY(
        int otRemindBeeps READ otRemindBeeps WRITE setOtRemindBeeps NOTIFY otRemindBeepsChanged)
    Q_PROPERTY(
        int otRemindEvery READ otRemindEvery WRITE setOtRemindEvery NOTIFY otRemindEveryChanged)

public:
    explicit Preferences(QObject *parent = nullptr);

    // qint64, not int, because TotalSec's range reaches (2^52)/1000 = 4503599627370 seconds, far
    // past the largest int, 2147483647.
    qint64 totalSec() const { return m_totalSec; }
    QString bgColor() const { return m_bgColor; }
    int bgOpacity() const { return m_bgOpacity; }
    ColorMode colorMode() const { return m_colorMode; }
    int warnPercent() const { return m_warnPercent; }
    int beepLast() const { return m_beepLast; }
    bool sticky() const { return m_sticky; }
    bool overtime() const { return m_overtime; }
    bool otRemind() const { return m_otRemind; }
    int otRemindBeeps() const { return m_otRemindBeeps; }
    int otRemindEvery() const { return m_otRemindEvery; }

    // Takes any value, even one outside TotalSec's range; stored text is range-checked before it
    // reaches here.
    void setTotalSec(qint64 value);
    void setBgColor(const QString &value);
    void setBgOpacity(int value);
    void setColorMode(ColorMode value);
    void setWarnPercent(int value);
    void setBeepLast(int value);
    void setSticky(bool value);
    void setOvertime(bool value);
    void setOtRemind(bool value);
    void setOtRemindBeeps(int value);
    void setOtRemindEvery(int value);

signals:
    // The signals carry no value; a handler reads the getter.
    void totalSecChanged();
    void bgColorChanged();
    void bgOpacityChanged();
    void colorModeChanged();
    void warnPercentChanged();
    void beepLastChanged();
    void stickyChanged();
    void overtimeChanged();
    void otRemindChanged();
    void otRemindBeepsChanged();
    void otRemindEveryChanged();

private:
    qint64 m_totalSec = preference::TotalSec.fallback;
    // The table's fallback is a plain C string, so it is turned into a QString once per object.
    QString m_bgColor = QString::fromLatin1(preference::BgColor.fallback);
    // The table keeps numbers as qint64; the cast to int is exact because each of these ranges
    // tops out at 999 or less.
    int m_bgOpacity = int(preference::BgOpacity.fallback);
    ColorMode m_colorMode = preference::ColorMode.fallback;
    int m_warnPercent = int(preference::WarnPercent.fallback);
    int m_beepLast = int(preference::BeepLast.fallback);
    bool m_sticky = preference::Sticky.fallback;
    bool m_overtime = preference::Overtime.fallback;
    bool m_otRemind = preference::OtRemind.fallback;
    int m_otRemindBeeps = int(preference::OtRemindBeeps.fallback);
    int m_otRemindEvery = int(preference::OtRemindEvery.fallback);
};

} // namespace quelvaro::prefs
