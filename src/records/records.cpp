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

// What walks to a record: a save or a read.
enum class Act { Save, Read };

// Why the walk to a record or a record folder stopped, in a few words.
QString walkProblem(const recorddisk::WalkError& error, Act act = Act::Save)
{
    const QString where = QFile::decodeName(error.where);
    switch (error.kind) {
    case recorddisk::WalkError::Kind::UntrustedLink:
        return QStringLiteral("the link %1 is another user's (%2), and a %3 %4; the link and what it points to are "
                              "left as they are")
            .arg(where, userName(error.linkOwner), act == Act::Save ? QStringLiteral("save") : QStringLiteral("read"),
                 ::geteuid() == 0 ? QStringLiteral("run as root follows only root's own links")
                                  : QStringLiteral("follows only the %1's own links and root's")
                                        .arg(act == Act::Save ? QStringLiteral("saver") : QStringLiteral("reader")));
    case recorddisk::WalkError::Kind::LinkLoop:
        return QStringLiteral("the link %1: %2").arg(where, systemErrorText(ELOOP));
    case recorddisk::WalkError::Kind::UnreadableLink:
        return QStringLiteral("the link %1 cannot be read: %2").arg(where, systemErrorText(error.error));
    case recorddisk::WalkError::Kind::Folder:
        break;
    }
    return QStringLiteral("cannot %1 the folder %2: %3")
        .arg(error.created ? QStringLiteral("create") : QStringLiteral("open"), where, error.reason);
}

// Whether the walk found no record where a link or a folder should have led, rather than a
// record it may not read.
bool isMissing(const recorddisk::WalkError& error)
{
    return error.kind == recorddisk::WalkError::Kind::Folder && (error.error == ENOENT || error.error == ENOTDIR);
}

bool isUnreadableLink(const recorddisk::WalkError& error)
{
    return error.kind == recorddisk::WalkError::Kind::LinkLoop || error.kind == recorddisk::WalkError::Kind::UnreadableLink;
}

// Why a save leaves a record it found unreadable, in this try or earlier in the run.
QString unreadable(const QString& reason)
{
    return QStringLiteral("it cannot be read (%1), so it is left as it is for this run").arg(reason);
}

// Whether `file` failed to open because a link took the record's place since the walk.
bool linkTookItsPlace(const recorddisk::Opened& file)
{
    const recorddisk::ReadError* error = std::get_if<recorddisk::ReadError>(&file);
    return error && error->error == ELOOP;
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

std::variant<recorddisk::Start, QString> Records::startOf(const QString& path, const recorddisk::Opened& file)
{
    const std::variant<recorddisk::Start, recorddisk::ReadError> start = recorddisk::readStart(file, kRecordStartBytes);
    if (const recorddisk::ReadError* error = std::get_if<recorddisk::ReadError>(&start)) {
        if (error->error == ENOENT || error->error == ENOTDIR)
            return recorddisk::Start{}; // missing: nothing to keep
        const QString reason = readErrorText(*error);
        keep(path, reason);
        return reason;
    }
    return std::get<recorddisk::Start>(start);
}

void Records::keep(const QString& path, const QString& reason) { m_kept.insert(absolute(path), reason); }

bool Records::isKept(const QString& path) const { return m_kept.contains(absolute(path)); }

void Records::tellOnce(const QString& path, const QString& line)
{
    if (!m_told.contains(absolute(path))) {
        m_told.insert(absolute(path));
        reportProblem(line);
    }
}

void Records::refuseRead(const QString& path, const recorddisk::WalkError& error)
{
    if (isMissing(error))
        return;
    const QString reason = walkProblem(error, Act::Read);
    if (error.kind == recorddisk::WalkError::Kind::UntrustedLink) {
        tellOnce(path, QStringLiteral("cannot read %1: %2; it counts as no record").arg(path, reason));
        return;
    }
    keep(path, reason);
    reportProblem(QStringLiteral("cannot read %1 (%2); it is left as it is for this run").arg(path, reason));
}

std::optional<qint32> Records::readRecord(const QString& path)
{
    if (isKept(path))
        return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    // A link put in the record's place after the walk is judged by walking again.
    for (int turn = 0; turn < kLinkTurns; ++turn) {
        const std::variant<recorddisk::Place, recorddisk::WalkError> found =
            recorddisk::findPlace(name, recorddisk::Walking::ToRead);
        if (const recorddisk::WalkError* error = std::get_if<recorddisk::WalkError>(&found)) {
            refuseRead(path, *error);
            return std::nullopt;
        }
        const recorddisk::Opened file = recorddisk::openAt(std::get<recorddisk::Place>(found));
        if (linkTookItsPlace(file))
            continue;
        const std::variant<recorddisk::Start, QString> start = startOf(path, file);
        if (const QString* reason = std::get_if<QString>(&start)) {
            reportProblem(QStringLiteral("cannot read %1 (%2); it is left as it is for this run").arg(path, *reason));
            return std::nullopt;
        }
        return parseRecord(std::get<recorddisk::Start>(start).bytes);
    }
    tellOnce(path, QStringLiteral("cannot read %1: a link took its place each time it was opened; it counts as no record")
                       .arg(path));
    return std::nullopt;
}

qint32 Records::lire_nombre(const QString& path, qint32 defaultValue)
{
    const std::optional<qint32> held = readRecord(path);
    const PendingSaves::Save* waiting = m_pending.find(path);
    if (waiting && !keepsItsValue(held, waiting->value, waiting->valid))
        return qint32(waiting->value);
    return held.value_or(defaultValue);
}

std::optional<Records::Tried> Records::ecrire_nombre(const QString& path, const recorddisk::Place& place,
                                                      qint64 value, const recorddisk::Start& old)
{
    const std::variant<recorddisk::Put, QString> put = recorddisk::replaceWhole(place, formatRecord(value), old.owner);
    if (const QString* error = std::get_if<QString>(&put))
        return Tried{Outcome::Failed, *error};
    if (std::get<recorddisk::Put>(put) == recorddisk::Put::NameTaken)
        return std::nullopt;
    // The record is in its place; only a power cut before the folder reaches the disk undoes it.
    if (const std::optional<QString> error = recorddisk::syncFolder(place.folder))
        reportProblem(QStringLiteral("saved %1, but a power cut may undo it: %2").arg(path, *error));
    return Tried{Outcome::Saved, {}};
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
    const Tried tried = trySave(path, value, valid, patience);
    if (tried.outcome == Outcome::Failed)
        reportProblem(QStringLiteral("could not save %1: %2, and the value %3 is lost").arg(path, tried.why, QString::number(value)));
    return tried.outcome;
}

Records::Tried Records::trySave(const QString& path, qint64 value, RecordRange valid, std::chrono::milliseconds patience)
{
    if (const auto kept = m_kept.constFind(absolute(path)); kept != m_kept.cend())
        return {Outcome::Failed, unreadable(kept.value())};
    const QByteArray name = QFile::encodeName(path);
    // The lock is that of the record the name leads to. A link pointed elsewhere before the lock
    // is held is followed anew; once the lock is held, the save goes on in the folder it reached,
    // whatever name on the way is changed.
    int wayChanges = 0;
    for (int turn = 0; turn < kSaveTurns; ++turn) {
        const std::variant<recorddisk::Place, recorddisk::WalkError> found = recorddisk::findPlace(name);
        if (const recorddisk::WalkError* error = std::get_if<recorddisk::WalkError>(&found)) {
            const QString problem = walkProblem(*error);
            if (!isUnreadableLink(*error))
                return {Outcome::Failed, problem};
            keep(path, problem);
            return {Outcome::Failed, unreadable(problem)};
        }
        const recorddisk::Place& place = std::get<recorddisk::Place>(found);
        RecordLock lock(place);
        const RecordLock::State state = lock.acquire(patience);
        if (state == RecordLock::State::Busy)
            return {Outcome::Busy, {}};
        if (state == RecordLock::State::Failed)
            return {Outcome::Failed, lock.failure()};
        const std::variant<recorddisk::Place, recorddisk::WalkError> now = recorddisk::findPlace(name);
        const recorddisk::Place* again = std::get_if<recorddisk::Place>(&now);
        if (!again || !again->isSame(place)) {
            if (++wayChanges == kLinkTurns)
                break;
            continue;
        }
        if (const std::optional<Tried> tried = saveLocked(path, place, lock, value, valid))
            return *tried;
        // A first record of another save took the name meanwhile: that one is locked and compared.
    }
    if (wayChanges < kLinkTurns)
        return {Outcome::Busy, {}}; // other saves keep putting first records in the place of this one
    return {Outcome::Failed, QStringLiteral("the way to it changed each time it was locked (a link or a folder on it "
                                            "was swapped meanwhile); it is left as it is")};
}

std::optional<Records::Tried> Records::saveLocked(const QString& path, const recorddisk::Place& place,
                                                  const RecordLock& lock, qint64 value, RecordRange valid)
{
    const recorddisk::Opened& file = lock.file();
    if (linkTookItsPlace(file))
        return Tried{Outcome::Failed, QStringLiteral("a link took the place of %1 during the save; both are left as they are")
                                          .arg(QFile::decodeName(place.shown()))};
    const std::variant<recorddisk::Start, QString> found = startOf(path, file);
    if (const QString* reason = std::get_if<QString>(&found))
        return Tried{Outcome::Failed, unreadable(*reason)};
    const recorddisk::Start& start = std::get<recorddisk::Start>(found);
    if (keepsItsValue(parseRecord(start.bytes), value, valid))
        return Tried{Outcome::NotHigher, {}};
    if (const std::optional<QString> why = start.owner ? refusal(place, *start.owner, lock.isExclusive()) : std::nullopt)
        return Tried{Outcome::Failed, *why + QStringLiteral("; it is left as it is")};
    return ecrire_nombre(path, place, value, start);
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
