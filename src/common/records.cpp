#include "common/records.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/problem_report.h"
#include "common/record_lock.h"

namespace kz {

namespace {

// Far longer than any save takes; past it another program is stuck while saving, and this save
// gives way rather than stall the game.
constexpr std::chrono::seconds kLockPatience(5);

// More than any record with a few blank lines in front; the rest of a file is never looked at.
constexpr qsizetype kRecordStartBytes = 4096;

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isFolder(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folder is there afterwards, or what stood in the way. One that another program creates at
// the same moment is there as well.
std::optional<QString> folderError(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (folder.isEmpty() || isFolder(name) || ::mkdir(name.constData(), 0777) == 0)
        return std::nullopt;
    const int error = errno;
    if (error != EEXIST)
        return systemErrorText(error);
    if (isFolder(name))
        return std::nullopt;
    return QStringLiteral("something that is not a folder is in its place");
}

// Writes every byte, going on after a short write; 0, or why the rest could not be written.
int writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        written += put;
    }
    return 0;
}

// Puts `bytes` in `target`'s place atomically: they go to a new file beside it, which replaces it
// only once every byte is on the disk. 0, or why the target was left as it was. Both names are
// relative, so the working folder's own name is never decoded. The new file's name is fixed, so
// the caller holds the folder's lock.
int replaceWhole(const QByteArray& target, const QByteArray& bytes)
{
    const QByteArray temporary = target + ".new";
    ::unlink(temporary.constData()); // left behind by a program killed while saving
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) // a full disk may refuse the bytes only now
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

} // namespace

std::optional<qint32> parseRecord(const QByteArray& bytes)
{
    qsizetype i = bytes.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (i < bytes.size() && isBlank(bytes[i]))
        ++i;
    const bool negative = i < bytes.size() && bytes[i] == '-';
    if (negative)
        ++i;
    const qsizetype firstDigit = i;
    qint64 magnitude = 0;
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
        magnitude = magnitude * 10 + (bytes[i] - '0');
        if (magnitude > limit)
            return std::nullopt;
        ++i;
    }
    if (i == firstDigit)
        return std::nullopt;
    const qint64 value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

QByteArray formatRecord(qint64 value) { return QByteArray::number(value) + "\r\n"; }

std::optional<QByteArray> Records::readStart(const QString& path)
{
    if (isKept(path))
        return std::nullopt;
    // Non-blocking, so a pipe in a record's place opens at once and is then turned away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return QByteArray{}; // missing: nothing to keep
        keep(path, systemErrorText(error));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        keep(path, QStringLiteral("not a regular file"));
        return std::nullopt;
    }
    QByteArray bytes(kRecordStartBytes, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            keep(path, systemErrorText(error));
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += got;
    }
    ::close(fd);
    bytes.truncate(filled);
    return bytes;
}

void Records::keep(const QString& path, const QString& reason)
{
    m_kept.insert(absolute(path));
    reportProblem(QStringLiteral("cannot read %1 (%2); it is left as it is for this run").arg(path, reason));
}

bool Records::isKept(const QString& path) const { return m_kept.contains(absolute(path)); }

qint32 Records::lire_nombre(const QString& path, qint32 defaultValue)
{
    const std::optional<QByteArray> bytes = readStart(path);
    return bytes ? parseRecord(*bytes).value_or(defaultValue) : defaultValue;
}

bool Records::ecrire_nombre(const QString& path, qint64 value)
{
    if (const int error = replaceWhole(QFile::encodeName(path), formatRecord(value))) {
        reportProblem(QStringLiteral("could not save %1: %2").arg(path, systemErrorText(error)));
        return false;
    }
    return true;
}

bool Records::writeIfHigher(const QString& path, qint64 value, RecordRange valid)
{
    if (isKept(path))
        return false;
    const QString folder = QFileInfo(path).path();
    if (const std::optional<QString> error = folderError(folder)) {
        reportProblem(QStringLiteral("could not save %1: cannot create the folder %2: %3").arg(path, folder, *error));
        return false;
    }
    RecordLock lock(folder);
    if (const std::optional<QString> error = lock.acquire(kLockPatience)) {
        reportProblem(QStringLiteral("could not save %1: %2").arg(path, *error));
        return false;
    }
    const std::optional<QByteArray> bytes = readStart(path);
    if (!bytes)
        return false;
    const std::optional<qint32> held = parseRecord(*bytes);
    if (held && valid.contains(*held) && *held >= value)
        return false;
    return ecrire_nombre(path, value);
}

bool Records::ensureFolders()
{
    bool ready = true;
    for (const char* name : {"niveaux", "scores"}) {
        const QString folder = QString::fromLatin1(name);
        if (const std::optional<QString> error = folderError(folder)) {
            reportProblem(QStringLiteral("cannot create the folder %1 in %2: %3")
                       .arg(folder, QFileInfo(folder).absolutePath(), *error));
            ready = false;
        }
    }
    return ready;
}

} // namespace kz
