#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "records/record_range.h"

namespace kz {

class Clock;
class TimerDriver;

// Saves that could not have their record's lock at once, kept so that the game never waits on
// another program: the highest value for each record, tried again on the clock until it is made,
// and once more as the program ends.
class PendingSaves {
public:
    // One try at a save, waiting for the lock at most `patience`: whether it is settled (made, no
    // longer higher, or failed for good) rather than still waiting for the lock.
    using Attempt = std::function<bool(const QString& path, qint64 value, RecordRange valid,
                                       std::chrono::milliseconds patience)>;

    static constexpr std::chrono::milliseconds kRetryInterval{500};

    PendingSaves(Clock& clock, Attempt attempt);
    ~PendingSaves();
    PendingSaves(const PendingSaves&) = delete;
    PendingSaves& operator=(const PendingSaves&) = delete;

    // Keeps `value` for `path`, unless a higher one waits already.
    void keep(const QString& path, qint64 value, RecordRange valid);

    struct Save {
        qint64 value = 0;
        RecordRange valid;
    };
    // The save waiting for `path`, if one does.
    const Save* find(const QString& path) const;

    // Tries every save once more, waiting for each lock at most `patience`, and names on standard
    // error, with its value, each record still unsaved: nothing will try it again.
    void finish(std::chrono::milliseconds patience);

    // Names on standard error, with its value, each save still waiting; from any thread, as the
    // process ends without a last try.
    void reportLost() const;

private:
    void retry();

    // Changed on the owner's thread only, always under the mutex, so reportLost() may read them
    // from another.
    std::map<QString, Save> m_saves;
    mutable std::mutex m_mutex;
    Attempt m_attempt;
    std::unique_ptr<TimerDriver> m_timer;
};

} // namespace kz
