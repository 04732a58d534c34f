#pragma once

#include <QEasingCurve>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quelvaro {

// The overtime pulse's clock: an opacity that eases from 1 down to `low`
// and back, one half period each way, for as long as it runs. The level is
// given in 8-bit steps and changes only when the drawn opacity moves, so
// whoever shows it draws once per visible change.
class Pulse : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Pulse)
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged FINAL)
    Q_PROPERTY(int halfPeriodMs READ halfPeriodMs WRITE setHalfPeriodMs NOTIFY shapeChanged FINAL)
    Q_PROPERTY(qreal low READ low WRITE setLow NOTIFY shapeChanged FINAL)
    // A cubic Bezier as x1, y1, x2, y2, 1, 1 (the form animations take).
    Q_PROPERTY(QVariantList curve READ curve WRITE setCurve NOTIFY shapeChanged FINAL)
    Q_PROPERTY(qreal level READ level NOTIFY levelChanged FINAL)

public:
    explicit Pulse(QObject *parent = nullptr);

    bool running() const { return m_timer.isActive(); }
    void setRunning(bool running);
    int halfPeriodMs() const { return m_halfMs; }
    void setHalfPeriodMs(int ms);
    qreal low() const { return m_low; }
    void setLow(qreal low);
    QVariantList curve() const { return m_curveList; }
    void setCurve(const QVariantList &curve);
    // 1 while stopped.
    qreal level() const { return m_step / 255.0; }

    // The 8-bit opacity `ms` after the start.
    int stepAt(qint64 ms) const;

signals:
    void runningChanged();
    void shapeChanged();
    void levelChanged();

private:
    void tick();
    void setStep(int step);

    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_halfMs = 500;
    qreal m_low = 0.4;
    QVariantList m_curveList;
    QEasingCurve m_curve{QEasingCurve::Linear};
    int m_step = 255;
};

} // namespace quelvaro
