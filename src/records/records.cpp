#include "records/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <limits>
#include <pwd.h>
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

// How often a save walks to a record again when the way to it changed before the record was locked.
constexpr int kLinkTurns = 3;

// How often a save goes round at most: the way changed, or another save's first record took the
// name this save's first record was to take.
constexpr int kSaveTurns = 8;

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

// Whether the system lets us put a new file in the place of another user's `owner`'s file in a
// folder: a sticky folder, as a shared one often is, lets only the file's or the folder's owner.
bool mayReplaceIn(const std::optional<struct stat>& folder, uid_t owner)
{
    const uid_t us = ::geteuid();
    return us == 0 || owner == us || !folder || !(folder->st_mode & S_ISVTX) || folder->st_uid == us;
}

// A record the saver may not write, by the system's word or because nobody may: another user's
// record, or one made read-only, is not replaced by a file of ours; nor is one the saver could
// lock only for reading, which keeps no other save out. Nothing, or why not.
std::optional<QString> refusal(const recorddisk::Place& place, const recorddisk::Owner& owner, bool locked)
{
    if ((owner.mode & 0222) == 0)
        return QStringLiteral("it is read-only (mode %1)").arg(owner.mode & 07777, 4, 8, QLatin1Char('0'));
    if (const std::optional<int> error = recorddisk::writeRefusal(place))
        return QStringLiteral("it may not be written (%1)").arg(systemErrorText(*error));
    if (!mayReplaceIn(place.folder.status(), owner.uid))
        return QStringLiteral("it is another user's, in a folder where only a file's owner may replace it");
    if (!locked)
        return QStringLiteral("it may not be written (it opens for reading only)");
    return std::nullopt;
}

QString readErrorText(const recorddisk::ReadError& error)
{
    return error.error == recorddisk::kNotARegularFile ? QStringLiteral("not a regular file") : systemErrorText(error.error);
}

// A user as a person knows them: the login name, or the number where it has none.
QString userName(uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("user %1").arg(uid);
}

// Why the walk to a record or a record folder stopped, in a few words.
QString walkProblem(const recorddisk::WalkError& error)
{
    const QString where = QFile::decodeName(error.where);
    switch (error.kind) {
    case recorddisk::WalkError::Kind::UntrustedLink:
        return QStringLiteral("the link %1 is another user's (%2), and a save %3; the link and what it points to are "
                              "left as they are")
            .arg(where, userName(error.linkOwner),
                 ::geteuid() == 0 ? QStringLiteral("run as root follows only root's own links")
                                  : QStringLiteral("follows only the saver's own links and root's"));
    case recorddisk::WalkError::Kind::LinkLoop:
        return QStringLiteral("the link %1: %2").arg(where, systemErrorText(ELOOP));
    case recorddisk::WalkError::Kind::Folder:
        break;
    }
    return QStringLiteral("cannot %1 the folder %2: %3")
        .arg(error.created ? QStringLiteral("create") : QStringLiteral("open"), where, error.reason);
}

} // namespace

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

std::optional<recorddisk::Start> Records::readStart(const QString& path, const recorddisk::Opened& file)
{
    if (isKept(path))
        return std::nullopt;
    const std::variant<recorddisk::Start, recorddisk::ReadError> start = recorddisk::readStart(file, kRecordStartBytes);
    if (const recorddisk::ReadError* error = std::get_if<recorddisk::ReadError>(&start)) {
        if (error->error == ENOENT || error->error == ENOTDIR)
            return recorddisk::Start{}; // missing: nothing to keep
        keep(path, readErrorText(*error));
        return std::nullopt;
    }
    return std::get<recorddisk::Start>(start);
}

void Records::keep(const QString& path, const QString& reason)
{
    m_kept.insert(absolute(path));
    reportProblem(QStringLiteral("cannot read %1 (%2); it is left as it is for this run").arg(path, reason));
}

bool Records::isKept(const QString& path) const { return m_kept.contains(absolute(path)); }

qint32 Records::lire_nombre(const QString& path, qint32 defaultValue)
{
    const std::optional<recorddisk::Start> start = readStart(path, recorddisk::openByName(QFile::encodeName(path)));
    const std::optional<qint32> held = start ? parseRecord(start->bytes) : std::nullopt;
    const PendingSaves::Save* waiting = m_pending.find(path);
    if (waiting && !keepsItsValue(held, waiting->value, waiting->valid))
        return qint32(waiting->value);
    return held.value_or(defaultValue);
}

std::optional<Records::Outcome> Records::ecrire_nombre(const QString& path, const recorddisk::Place& place, qint64 value,
                                                       const recorddisk::Start& old)
{
    const std::variant<recorddisk::Put, QString> put = recorddisk::replaceWhole(place, formatRecord(value), old.owner);
    if (const QString* error = std::get_if<QString>(&put)) {
        reportProblem(QStringLiteral("could not save %1: %2").arg(path, *error));
        return Outcome::Failed;
    }
    if (std::get<recorddisk::Put>(put) == recorddisk::Put::NameTaken)
        return std::nullopt;
    // The record is in its place; only a power cut before the folder reaches the disk undoes it.
    if (const std::optional<QString> error = recorddisk::syncFolder(place.folder))
        reportProblem(QStringLiteral("saved %1, but a power cut may undo it: %2").arg(path, *error));
    return Outcome::Saved;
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
        reportProblem(QStringLiteral("%1: another program holds its lock; %2 is saved as soon as it lets go")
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
    const QByteArray name = QFile::encodeName(path);
    // The lock is that of the record the name leads to. A link pointed elsewhere before the lock
    // is held is followed anew; once the lock is held, the save goes on in the folder it reached,
    // whatever name on the way is changed.
    int wayChanges = 0;
    for (int turn = 0; turn < kSaveTurns; ++turn) {
        const std::variant<recorddisk::Place, recorddisk::WalkError> found = recorddisk::findPlace(name);
        if (const recorddisk::WalkError* error = std::get_if<recorddisk::WalkError>(&found)) {
            refuse(path, *error);
            return Outcome::Failed;
        }
        const recorddisk::Place& place = std::get<recorddisk::Place>(found);
        RecordLock lock(place);
        const RecordLock::State state = lock.acquire(patience);
        if (state == RecordLock::State::Busy)
            return Outcome::Busy;
        if (state == RecordLock::State::Failed) {
            reportProblem(QStringLiteral("could not save %1: %2").arg(path, lock.failure()));
            return Outcome::Failed;
        }
        const std::variant<recorddisk::Place, recorddisk::WalkError> now = recorddisk::findPlace(name);
        const recorddisk::Place* again = std::get_if<recorddisk::Place>(&now);
        if (!again || !again->isSame(place)) {
            if (++wayChanges == kLinkTurns)
                break;
            continue;
        }
        if (const std::optional<Outcome> outcome = saveLocked(path, place, lock, value, valid))
            return *outcome;
        // A first record of another save took the name meanwhile: that one is locked and compared.
    }
    if (wayChanges < kLinkTurns)
        return Outcome::Busy; // other saves keep putting first records in the place of this one
    reportProblem(QStringLiteral("could not save %1: the way to it changed each time it was locked (a link or a "
                                 "folder on it was swapped meanwhile); it is left as it is")
                      .arg(path));
    return Outcome::Failed;
}

void Records::refuse(const QString& path, const recorddisk::WalkError& error)
{
    if (error.kind == recorddisk::WalkError::Kind::LinkLoop)
        keep(path, systemErrorText(ELOOP));
    else
        reportProblem(QStringLiteral("could not save %1: %2").arg(path, walkProblem(error)));
}

std::optional<Records::Outcome> Records::saveLocked(const QString& path, const recorddisk::Place& place,
                                                    const RecordLock& lock, qint64 value, RecordRange valid)
{
    const recorddisk::Opened& file = lock.file();
    if (const recorddisk::ReadError* error = std::get_if<recorddisk::ReadError>(&file); error && error->error == ELOOP) {
        reportProblem(QStringLiteral("could not save %1: a link took the place of %2 during the save; both are left as "
                                     "they are")
                          .arg(path, QFile::decodeName(place.shown())));
        return Outcome::Failed;
    }
    const std::optional<recorddisk::Start> start = readStart(path, file);
    if (!start)
        return Outcome::Failed;
    if (keepsItsValue(parseRecord(start->bytes), value, valid))
        return Outcome::NotHigher;
    if (const std::optional<QString> why = start->owner ? refusal(place, *start->owner, lock.isExclusive()) : std::nullopt) {
        reportProblem(QStringLiteral("could not save %1: %2; it is left as it is").arg(path, *why));
        return Outcome::Failed;
    }
    return ecrire_nombre(path, place, value, *start);
}

void Records::finishSaves() { m_pending.finish(kLockPatience); }

bool Records::ensureFolders()
{
    bool ready = true;
    for (const char* name : {"niveaux", "scores"}) {
        const std::variant<recorddisk::Folder, recorddisk::WalkError> folder = recorddisk::Folder::open(name);
        if (const recorddisk::WalkError* error = std::get_if<recorddisk::WalkError>(&folder)) {
            reportProblem(QStringLiteral("%1 (in %2)").arg(walkProblem(*error), QDir::currentPath()));
            ready = false;
        }
    }
    return ready;
}

} // namespace kz
