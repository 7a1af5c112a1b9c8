#include "forms/clock.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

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
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

class TestClock::Driver final : public TimerDriver {
public:
    Driver(TestClock& clock, quint64 id, std::function<void()> onTick)
        : m_clock(clock), m_id(id), m_onTick(std::move(onTick))
    {
    }
    ~Driver() override
    {
        auto& all = m_clock.m_drivers;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    void start(int intervalMs) override
    {
        m_interval = intervalMs;
        m_due = m_clock.m_now + intervalMs;
        m_running = intervalMs > 0;
    }
    void stop() override { m_running = false; }

    TestClock& m_clock;
    quint64 m_id;
    std::function<void()> m_onTick;
    int m_interval = 0;
    qint64 m_due = 0;
    bool m_running = false;
};

TestClock::TestClock() = default;

TestClock::~TestClock()
{
    // Drivers outliving the clock must not reach back into it.
    for (Driver* d : m_drivers)
        d->m_running = false;
}

std::unique_ptr<TimerDriver> TestClock::createDriver(std::function<void()> onTick)
{
    auto driver = std::make_unique<Driver>(*this, m_nextId++, std::move(onTick));
    m_drivers.push_back(driver.get());
    return driver;
}

TestClock::Driver* TestClock::nextDue(qint64 limit) const
{
    Driver* best = nullptr;
    for (Driver* d : m_drivers) {
        if (d->m_running && d->m_due <= limit && (!best || d->m_due < best->m_due))
            best = d;
    }
    return best;
}

void TestClock::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    // A handler may start, stop or delete timers, so the next due tick is looked up each time.
    while (Driver* d = nextDue(target)) {
        m_now = d->m_due;
        d->m_due += d->m_interval;
        d->m_onTick();
    }
    m_now = target;
}

int TestClock::runningTimers() const
{
    return static_cast<int>(std::count_if(m_drivers.begin(), m_drivers.end(),
                                          [](const Driver* d) { return d->m_running; }));
}

} // namespace kz
