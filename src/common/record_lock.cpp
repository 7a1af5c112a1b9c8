#include "common/record_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include "common/problem_report.h"

namespace kz {

namespace {

constexpr std::chrono::milliseconds kRetryPause(5);

} // namespace

RecordLock::RecordLock(const QString& folder) : m_path(folder + QLatin1Char('/') + QLatin1String(fileName)) {}

RecordLock::~RecordLock() { release(); }

std::optional<QString> RecordLock::acquire(std::chrono::milliseconds patience)
{
    if (m_fd >= 0)
        return std::nullopt;
    // The file is never removed: a program waiting on it would then hold a lock that a newcomer,
    // creating the file again, would not see. Opened read-only, so one that another user created
    // serves as well, and non-blocking, so a pipe in its place never stalls the save.
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return QStringLiteral("cannot open its lock %1: %2").arg(m_path, systemErrorText(errno));
    const QDeadlineTimer deadline(patience);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error == EWOULDBLOCK && !deadline.hasExpired()) {
            std::this_thread::sleep_for(kRetryPause);
            continue;
        }
        ::close(fd);
        if (error == EWOULDBLOCK)
            return QStringLiteral("another program has held its lock %1 too long").arg(m_path);
        return QStringLiteral("cannot lock %1: %2").arg(m_path, systemErrorText(error));
    }
    m_fd = fd;
    return std::nullopt;
}

void RecordLock::release()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN); // at once, even where a forked child shares the descriptor
    ::close(m_fd);
    m_fd = -1;
}

} // namespace kz
