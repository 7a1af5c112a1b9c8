/*
 * Drives a TimerDriver from three flags, and update() alone decides whether it runs.
 */
#include "forms/timer.h"

#include "forms/clock.h"

namespace kz {

Timer::Timer(QObject* parent, Clock& clock, const QString& name)
    : QObject(parent), m_driver(clock.createDriver([this] { emit tick(); }))
{
    setObjectName(name);
}

Timer::~Timer() = default;

void Timer::setInterval(int ms)
{
    m_interval = ms;
    // A new interval restarts a running timer.
    update(true);
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Passing false keeps a running timer's rhythm.
    update(false);
}

void Timer::detach()
{
    m_enabled = false;
    update(false);
    // Set after update so the stop goes through; afterwards nothing restarts it.
    m_detached = true;
}

void Timer::update(bool restart)
{
    const bool shouldRun = !m_detached && m_enabled && m_interval > 0;
    if (!shouldRun) {
        // The driver is stopped only if it was started.
        if (m_running)
            m_driver->stop();
        m_running = false;
        return;
    }
    if (!m_running || restart)
        m_driver->start(m_interval);
    m_running = true;
}

} // namespace kz
