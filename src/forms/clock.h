#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace kz {

// What a Timer asks of its clock: periodic ticks of a given interval, started and stopped.
class TimerDriver {
public:
    virtual ~TimerDriver() = default;
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::unique_ptr<TimerDriver> createDriver(std::function<void()> onTick) = 0;
    virtual qint64 nowMs() const = 0;
};

// The programs' clock: Qt's event loop.
class RealClock final : public Clock {
public:
    std::unique_ptr<TimerDriver> createDriver(std::function<void()> onTick) override;
    qint64 nowMs() const override;
};

// The tests' clock: time moves only through advance(), which fires every tick that falls due,
// in time order, ties in the order the timers were created.
class TestClock final : public Clock {
public:
    TestClock();
    ~TestClock() override;

    std::unique_ptr<TimerDriver> createDriver(std::function<void()> onTick) override;
    qint64 nowMs() const override { return m_now; }
    void advance(qint64 ms);
    int runningTimers() const;

private:
    class Driver;
    friend class Driver;

    Driver* nextDue(qint64 limit) const;

    qint64 m_now = 0;
    quint64 m_nextId = 0;
    std::vector<Driver*> m_drivers; // creation order
};

} // namespace kz
