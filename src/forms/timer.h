#pragma once

#include <QObject>
#include <memory>

namespace kz {

class Clock;
class TimerDriver;

// A window's timer: it ticks every Interval milliseconds while it is enabled and its interval is
// above 0. Switching on a running timer changes nothing, so it keeps its rhythm; setting the
// interval restarts a running timer.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(QObject* parent, Clock& clock, const QString& name);
    ~Timer() override;

    int interval() const { return m_interval; }
    void setInterval(int ms);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isRunning() const { return m_running; }

    // Stops the timer for good: its window is being unloaded.
    void detach();

signals:
    void tick();

private:
    void update(bool restart);

    std::unique_ptr<TimerDriver> m_driver;
    int m_interval = 0;
    bool m_enabled = false;
    bool m_running = false;
    bool m_detached = false;
};

} // namespace kz
