#include "records/record_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <sys/file.h>
#include <thread>

#include "forms/problem_report.h"

namespace kz {

namespace {

constexpr std::chrono::milliseconds kRetryPause(1);

// How often a save locks a new record that another save put in the place of the one it locked
// before it gives up for now: each time, that other save was made meanwhile.
constexpr int kMostReplacements = 64;

} // namespace

RecordLock::RecordLock(const recorddisk::Place& place) : m_place(place) {}

RecordLock::~RecordLock() { release(); }

RecordLock::State RecordLock::acquire(std::chrono::milliseconds patience)
{
    release();
    const QDeadlineTimer deadline(patience);
    for (int turn = 0; turn < kMostReplacements; ++turn) {
        m_file = recorddisk::openForSave(m_place);
        const recorddisk::Descriptor* file = std::get_if<recorddisk::Descriptor>(&m_file);
        if (!file)
            return std::get<recorddisk::ReadError>(m_file).error == ENOENT ? State::Missing : State::Unopened;
        m_exclusive = recorddisk::isWritable(*file);
        switch (take(file->get(), m_exclusive ? LOCK_EX : LOCK_SH, deadline)) {
        case Taken::Yes:
            break;
        case Taken::Busy:
            release();
            return State::Busy;
        case Taken::Failed:
            release();
            return State::Failed;
        }
        if (recorddisk::leadsTo(m_place, *file))
            return State::Held;
        // Another save replaced the record while this one waited for the file it opened.
        release();
    }
    return State::Busy;
}

RecordLock::Taken RecordLock::take(int fd, int how, const QDeadlineTimer& deadline)
{
    while (::flock(fd, how | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EWOULDBLOCK && !deadline.hasExpired()) {
            std::this_thread::sleep_for(kRetryPause);
            continue;
        }
        if (error == EWOULDBLOCK)
            return Taken::Busy;
        m_failure = QStringLiteral("cannot lock %1: %2").arg(QFile::decodeName(m_place.shown()), systemErrorText(error));
        return Taken::Failed;
    }
    return Taken::Yes;
}

void RecordLock::release()
{
    if (const recorddisk::Descriptor* file = std::get_if<recorddisk::Descriptor>(&m_file); file && file->isOpen())
        ::flock(file->get(), LOCK_UN); // at once, even where a forked child shares the descriptor
    m_file = recorddisk::ReadError{EBADF};
    m_exclusive = false;
}

} // namespace kz
