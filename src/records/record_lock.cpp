#include "records/record_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "forms/problem_report.h"
#include "records/record_disk.h"

namespace kz {

namespace {

constexpr std::chrono::milliseconds kRetryPause(1);

constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

} // namespace

RecordLock::RecordLock(const recorddisk::Folder& folder) : m_folder(folder) {}

RecordLock::~RecordLock() { release(); }

QString RecordLock::name() const { return QFile::decodeName(m_folder.shown() + '/' + fileName); }

// The file is never removed: a program waiting on it would then hold a lock that a newcomer,
// creating the file again, would not see. Non-blocking, so a pipe in its place never stalls the
// save. -1 with errno set when it cannot be opened.
int RecordLock::openFile()
{
    int fd = ::openat(m_folder.fd(), fileName, O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0600);
    if (fd >= 0) {
        // Whoever may save in the folder may open its lock for writing too, whatever our umask,
        // and a lock that root makes in a learner's folder is the learner's: on NFS a lock file
        // the learner could only read would make every save of theirs fail.
        if (const std::optional<struct stat> folder = m_folder.status())
            ::fchmod(fd, (folder->st_mode & 0666) | 0600);
        m_folder.giveToOwner(fd);
        return fd;
    }
    if (errno != EEXIST)
        return -1;
    // Opened for writing: on NFS the system takes a flock as a lock over the whole file, which
    // must be open for writing to be exclusive. A lock file that another user created may be
    // ours to read only; on a local disk a lock through it keeps the saves apart as well.
    fd = ::openat(m_folder.fd(), fileName, O_RDWR | kOpenFlags);
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::openat(m_folder.fd(), fileName, O_RDONLY | kOpenFlags);
    return fd;
}

RecordLock::State RecordLock::acquire(std::chrono::milliseconds patience)
{
    if (m_fd >= 0)
        return State::Held;
    const int fd = openFile();
    if (fd < 0) {
        m_failure = QStringLiteral("cannot open its lock %1: %2").arg(name(), systemErrorText(errno));
        return State::Failed;
    }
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
            return State::Busy;
        m_failure = QStringLiteral("cannot lock %1: %2").arg(name(), systemErrorText(error));
        return State::Failed;
    }
    m_fd = fd;
    return State::Held;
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
