#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quelvaro::timer {
class Clock;
class RepeatingTimer;
} // namespace quelvaro::timer

namespace quelvaro::view {

// The overtime pulse's clock: an opacity that eases from 1 down to `low`
// and back, one half period each way, for as long as it runs. The level is
// given in 8-bit steps and changes only when the drawn opacity moves, so
// whoever shows it draws once per visible change.
class Pulse : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Pulse)
    QML_ELEMENT
    QML_UNCREATABLE("The pulse belongs to the face")
    Q_PROPERTY(bool running READ running NOTIFY runningChanged FINAL)
    Q_PROPERTY(qreal level READ level NOTIFY levelChanged FINAL)

public:
    explicit Pulse(timer::Clock &clock, QObject *parent = nullptr);
    ~Pulse() override;

    bool running() const { return m_timer != nullptr; }
    // From the top of the curve on every start.
    void setRunning(bool running);
    void setHalfPeriodMs(int ms);
    void setLow(qreal low);
    // A cubic Bezier from (0, 0) to (1, 1) through two control points.
    void setCurve(QPointF c1, QPointF c2);
    // 1 while stopped.
    qreal level() const { return m_step / 255.0; }

    // The 8-bit opacity `ms` after the start.
    int stepAt(double ms) const;

signals:
    void runningChanged();
    void levelChanged();

private:
    void setStep(int step);

    timer::Clock &m_clock;
    std::unique_ptr<timer::RepeatingTimer> m_timer;
    double m_startMs = 0;
    int m_halfMs = 500;
    qreal m_low = 0.4;
    QEasingCurve m_curve{QEasingCurve::Linear};
    int m_step = 255;
};

} // namespace quelvaro::view
