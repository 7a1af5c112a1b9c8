#pragma once

#include <QtGlobal>
#include <functional>
#include <memory>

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

} // namespace kz
