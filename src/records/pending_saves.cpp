/*
 * Keeps saves whose record lock was busy, one per path, holding the highest value waiting. keep()
 * starts a repeating timer when the first save arrives. Each tick, retry() tries every save with
 * zero patience and drops the settled ones, and it stops the timer once none are left. finish()
 * gives every save a last try with patience, while reportLost() only names them.
 */
#include "records/pending_saves.h"

#include "forms/problem_report.h"
#include "forms/clock.h"

namespace kz {

// The timer is only created here; it starts on the first keep().
PendingSaves::PendingSaves(Clock& clock, Attempt attempt)
    : m_attempt(std::move(attempt)), m_timer(clock.createDriver([this] { retry(); }))
{
}

PendingSaves::~PendingSaves() = default;

void PendingSaves::keep(const QString& path, qint64 value, RecordRange valid)
{
    // This reads the map outside the mutex, which holds because only the owner's thread changes
    // it. The check comes before the insert so that only the step from empty to one save starts
    // the timer.
    const bool first = m_saves.empty();
    {
        const std::lock_guard<std::mutex> hold(m_mutex);
        auto [place, added] = m_saves.try_emplace(path, Save{value, valid});
        // A waiting save is replaced only by a strictly higher value. For example, with 40
        // waiting, keeping 30 changes nothing, while keeping 50 replaces both the value and its
        // range.
        if (!added && place->second.value < value)
            place->second = {value, valid};
    }
    if (first)
        m_timer->start(int(kRetryInterval.count()));
}

const PendingSaves::Save* PendingSaves::find(const QString& path) const
{
    const auto place = m_saves.find(path);
    return place == m_saves.end() ? nullptr : &place->second;
}

void PendingSaves::retry()
{
    // Never waits: the lock is tried once, and a program still holding it is asked again later.
    for (auto place = m_saves.begin(); place != m_saves.end();) {
        const Save save = place->second;
        if (m_attempt(place->first, save.value, save.valid, std::chrono::milliseconds(0))) {
            const std::lock_guard<std::mutex> hold(m_mutex);
            place = m_saves.erase(place);
        } else
            ++place;
    }
    // Once the timer has stopped, the next keep() finds the map empty and restarts it.
    if (m_saves.empty())
        m_timer->stop();
}

namespace {

void reportUnsaved(const QString& path, qint64 value, const char* why)
{
    reportProblem(QStringLiteral("%1 was not saved: %2, and the value %3 is lost").arg(path, QLatin1String(why)).arg(value));
}

} // namespace

void PendingSaves::finish(std::chrono::milliseconds patience)
{
    // Stopping first keeps retry() from running during this last pass.
    m_timer->stop();
    for (auto place = m_saves.begin(); place != m_saves.end();) {
        if (!m_attempt(place->first, place->second.value, place->second.valid, patience))
            reportUnsaved(place->first, place->second.value, "another program held its lock until this one ended");
        // Every save is erased, made or not, because nothing will try it again.
        const std::lock_guard<std::mutex> hold(m_mutex);
        place = m_saves.erase(place);
    }
}

void PendingSaves::reportLost() const
{
    // The lock keeps the owner's thread from erasing entries while another thread walks the map.
    const std::lock_guard<std::mutex> hold(m_mutex);
    for (const auto& [path, save] : m_saves)
        reportUnsaved(path, save.value, "the program ended before another program let go of its lock");
}

} // namespace kz
