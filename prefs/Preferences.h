#pragma once

#include <QObject>
#include <QString>

namespace quelvaro {

// The eleven user settings, live for the whole view. Each is named as its key
// in the store. Setters notify only on a real change.
class Preferences : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 totalSec READ totalSec WRITE setTotalSec NOTIFY totalSecChanged)
    Q_PROPERTY(QString bgColor READ bgColor WRITE setBgColor NOTIFY bgColorChanged)
    Q_PROPERTY(int bgOpacity READ bgOpacity WRITE setBgOpacity NOTIFY bgOpacityChanged)
    Q_PROPERTY(QString colorMode READ colorMode WRITE setColorMode NOTIFY colorModeChanged)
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
    static constexpr qint64 DefaultTotalSec = 600;
    // The longest stored duration taken: the count keeps its end in
    // milliseconds in a double, exact up to 2^53, with room for the clock.
    static constexpr qint64 MaxTotalSec = (qint64(1) << 52) / 1000;
    static constexpr const char *DefaultBgColor = "#0e1016";
    static constexpr int DefaultBgOpacity = 74;
    static constexpr const char *DefaultColorMode = "white";
    static constexpr int DefaultWarnPercent = 25;
    static constexpr int DefaultBeepLast = 10;
    static constexpr int DefaultOtRemindBeeps = 2;
    static constexpr int DefaultOtRemindEvery = 10;

    explicit Preferences(QObject *parent = nullptr);

    qint64 totalSec() const { return m_totalSec; }
    QString bgColor() const { return m_bgColor; }
    int bgOpacity() const { return m_bgOpacity; }
    QString colorMode() const { return m_colorMode; }
    int warnPercent() const { return m_warnPercent; }
    int beepLast() const { return m_beepLast; }
    bool sticky() const { return m_sticky; }
    bool overtime() const { return m_overtime; }
    bool otRemind() const { return m_otRemind; }
    int otRemindBeeps() const { return m_otRemindBeeps; }
    int otRemindEvery() const { return m_otRemindEvery; }

    void setTotalSec(qint64 value);
    void setBgColor(const QString &value);
    void setBgOpacity(int value);
    void setColorMode(const QString &value);
    void setWarnPercent(int value);
    void setBeepLast(int value);
    void setSticky(bool value);
    void setOvertime(bool value);
    void setOtRemind(bool value);
    void setOtRemindBeeps(int value);
    void setOtRemindEvery(int value);

signals:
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
    qint64 m_totalSec = DefaultTotalSec;
    QString m_bgColor = QString::fromLatin1(DefaultBgColor);
    int m_bgOpacity = DefaultBgOpacity;
    QString m_colorMode = QString::fromLatin1(DefaultColorMode);
    int m_warnPercent = DefaultWarnPercent;
    int m_beepLast = DefaultBeepLast;
    bool m_sticky = true;
    bool m_overtime = true;
    bool m_otRemind = true;
    int m_otRemindBeeps = DefaultOtRemindBeeps;
    int m_otRemindEvery = DefaultOtRemindEvery;
};

} // namespace quelvaro
