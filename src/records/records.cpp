#include "records/records.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "forms/problem_report.h"
#include "records/record_disk.h"
#include "records/record_lock.h"

namespace kz {

namespace {

// Long enough for another program's save, which takes milliseconds; past it that program is
// stuck, and the save waits in the background rather than stall the game.
constexpr std::chrono::milliseconds kLockPatience(150);

// How often a save follows a record's links again when they were pointed elsewhere meanwhile.
constexpr int kLinkTurns = 3;

// More than any record with a few blank lines in front; the rest of a file is never looked at.
constexpr qsizetype kRecordStartBytes = 4096;

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Whether a record holding `held` keeps it against a save of `value`: it holds a valid value at
// least as high.
bool keepsItsValue(std::optional<qint32> held, qint64 value, RecordRange valid)
{
    return held && valid.contains(*held) && *held >= value;
}

// Whether the system lets us put a new file in the place of another user's `owner`'s file in
// `folder`: a sticky folder, as a shared one often is, lets only the file's or the folder's owner.
bool mayReplaceIn(const QByteArray& folder, uid_t owner)
{
    struct stat status {};
    const uid_t us = ::geteuid();
    return us == 0 || owner == us || ::stat(folder.constData(), &status) != 0 || !(status.st_mode & S_ISVTX) ||
           status.st_uid == us;
}

// A record the saver may not write, by the system's word or because nobody may: another user's
// record, or one made read-only, is not replaced by a file of ours. Nothing, or why not.
std::optional<QString> refusal(const QByteArray& file, const recorddisk::Owner& owner)
{
    if ((owner.mode & 0222) == 0)
        return QStringLiteral("it is read-only (mode %1)").arg(owner.mode & 07777, 4, 8, QLatin1Char('0'));
    if (::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) != 0)
        return QStringLiteral("it may not be written (%1)").arg(systemErrorText(errno));
    if (!mayReplaceIn(recorddisk::folderOf(file), owner.uid))
        return QStringLiteral("it is another user's, in a folder where only a file's owner may replace it");
    return std::nullopt;
}

} // namespace

// The bytes at the start of a record, empty when it is missing, and what the file was.
struct Records::Start {
    QByteArray bytes;
    std::optional<recorddisk::Owner> owner; // none when missing
};

Records::Records(Clock& clock)
    : m_pending(clock, [this](const QString& path, qint64 value, RecordRange valid,
                              std::chrono::milliseconds patience) {
          return save(path, value, valid, patience) != Outcome::Busy;
      })
{
}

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

std::optional<Records::Start> Records::readStart(const QString& path, const QByteArray& file)
{
    if (isKept(path))
        return std::nullopt;
    // Non-blocking, so a pipe in a record's place opens at once and is then turned away.
    const int fd = ::open(file.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return Start{}; // missing: nothing to keep
        keep(path, systemErrorText(error));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        keep(path, QStringLiteral("not a regular file"));
        return std::nullopt;
    }
    Start start{QByteArray(kRecordStartBytes, Qt::Uninitialized),
                recorddisk::Owner{status.st_mode, status.st_uid, status.st_gid}};
    QByteArray& bytes = start.bytes;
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
    return start;
}

void Records::keep(const QString& path, const QString& reason)
{
    m_kept.insert(absolute(path));
    reportProblem(QStringLiteral("cannot read %1 (%2); it is left as it is for this run").arg(path, reason));
}

bool Records::isKept(const QString& path) const { return m_kept.contains(absolute(path)); }

qint32 Records::lire_nombre(const QString& path, qint32 defaultValue)
{
    const std::optional<Start> start = readStart(path, QFile::encodeName(path));
    const std::optional<qint32> held = start ? parseRecord(start->bytes) : std::nullopt;
    const PendingSaves::Save* waiting = m_pending.find(path);
    if (waiting && !keepsItsValue(held, waiting->value, waiting->valid))
        return qint32(waiting->value);
    return held.value_or(defaultValue);
}

bool Records::ecrire_nombre(const QString& path, const QByteArray& file, qint64 value, const Start& old)
{
    if (const std::optional<QString> error = recorddisk::replaceWhole(file, formatRecord(value), old.owner)) {
        reportProblem(QStringLiteral("could not save %1: %2").arg(path, *error));
        return false;
    }
    // The record is in its place; only a power cut before the folder reaches the disk undoes it.
    if (const std::optional<QString> error = recorddisk::syncFolder(recorddisk::folderOf(file)))
        reportProblem(QStringLiteral("saved %1, but a power cut may undo it: %2").arg(path, *error));
    return true;
}

bool Records::writeIfHigher(const QString& path, qint64 value, RecordRange valid)
{
    if (!RecordRange{}.contains(value)) {
        reportProblem(QStringLiteral("could not save %1: %2 lies outside the range a record holds (%3 to %4)")
                          .arg(path)
                          .arg(value)
                          .arg(RecordRange{}.least)
                          .arg(RecordRange{}.most));
        return false;
    }
    const Outcome outcome = save(path, value, valid, kLockPatience);
    if (outcome == Outcome::Busy) {
        reportProblem(QStringLiteral("%1: another program holds its folder's lock; %2 is saved as soon as it lets go")
                          .arg(path)
                          .arg(value));
        m_pending.keep(path, value, valid);
    }
    return outcome == Outcome::Saved;
}

Records::Outcome Records::save(const QString& path, qint64 value, RecordRange valid, std::chrono::milliseconds patience)
{
    if (isKept(path))
        return Outcome::Failed;
    const QString folder = QFileInfo(path).path();
    if (const std::optional<QString> error = recorddisk::folderError(folder)) {
        reportProblem(QStringLiteral("could not save %1: cannot create the folder %2: %3").arg(path, folder, *error));
        return Outcome::Failed;
    }
    const QByteArray name = QFile::encodeName(path);
    // The lock is that of the folder the name leads to. A link pointed elsewhere before the lock
    // is held is followed anew, so a save never writes through a link it did not lock for.
    for (int turn = 0; turn < kLinkTurns; ++turn) {
        const std::optional<QByteArray> file = destination(path, name);
        if (!file)
            return Outcome::Failed;
        RecordLock lock(recorddisk::folderOf(*file));
        switch (lock.acquire(patience)) {
        case RecordLock::State::Held:
            break;
        case RecordLock::State::Busy:
            return Outcome::Busy;
        case RecordLock::State::Failed:
            reportProblem(QStringLiteral("could not save %1: %2").arg(path, lock.failure()));
            return Outcome::Failed;
        }
        if (recorddisk::followLinks(name).file == *file)
            return saveLocked(path, *file, value, valid);
    }
    reportProblem(QStringLiteral("could not save %1: its link was pointed elsewhere each time it was saved; it is left "
                                 "as it is")
                      .arg(path));
    return Outcome::Failed;
}

std::optional<QByteArray> Records::destination(const QString& path, const QByteArray& name)
{
    const recorddisk::Destination end = recorddisk::followLinks(name);
    if (end.error == ELOOP)
        keep(path, systemErrorText(ELOOP));
    else if (end.error != 0)
        reportProblem(QStringLiteral("could not save %1: the link %2 is another user's, in a shared folder where only "
                                     "the saver's own links and the folder owner's are followed, since anyone may "
                                     "plant one there; the link and what it points to are left as they are")
                          .arg(path, QFile::decodeName(end.link)));
    if (end.error != 0)
        return std::nullopt;
    return end.file;
}

Records::Outcome Records::saveLocked(const QString& path, const QByteArray& file, qint64 value, RecordRange valid)
{
    const std::optional<Start> start = readStart(path, file);
    if (!start)
        return Outcome::Failed;
    if (keepsItsValue(parseRecord(start->bytes), value, valid))
        return Outcome::NotHigher;
    if (const std::optional<QString> why = start->owner ? refusal(file, *start->owner) : std::nullopt) {
        reportProblem(QStringLiteral("could not save %1: %2; it is left as it is").arg(path, *why));
        return Outcome::Failed;
    }
    return ecrire_nombre(path, file, value, *start) ? Outcome::Saved : Outcome::Failed;
}

void Records::finishSaves() { m_pending.finish(kLockPatience); }

bool Records::ensureFolders()
{
    bool ready = true;
    for (const char* name : {"niveaux", "scores"}) {
        const QString folder = QString::fromLatin1(name);
        if (const std::optional<QString> error = recorddisk::folderError(folder)) {
            reportProblem(QStringLiteral("cannot create the folder %1 in %2: %3")
                       .arg(folder, QFileInfo(folder).absolutePath(), *error));
            ready = false;
        }
    }
    return ready;
}

} // namespace kz
