/*
 * Backs the real clock with one precise Qt timer per driver, and measures time from the first
 * nowMs call.
 */
#include "forms/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace kz {
namespace {

class QtTimerDriver final : public TimerDriver {
public:
    explicit QtTimerDriver(std::function<void()> onTick)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(onTick));
    }
    void start(int intervalMs) override { m_timer.start(intervalMs); }
    void stop() override { m_timer.stop(); }

private:
    QTimer m_timer;
};

} // namespace

std::unique_ptr<TimerDriver> RealClock::createDriver(std::function<void()> onTick)
{
    return std::make_unique<QtTimerDriver>(std::move(onTick));
}

qint64 RealClock::nowMs() const
{
    // Started on the first call, so the first reading is near zero and later ones count from it.
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace kz
