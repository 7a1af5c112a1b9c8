#include "records/record_disk.h"

#include <QFile>
#include <QList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "forms/problem_report.h"

namespace kz::recorddisk {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

bool isFolder(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Whether the system's guard for shared folders lets us follow a link of `owner`'s in `folder`:
// anywhere but in a sticky folder that everyone may write, and there a link of ours or of the
// folder's owner. Root is bound by it as well. A folder that cannot be looked at is not followed
// into.
bool mayFollow(uid_t owner, const QByteArray& folder)
{
    struct stat status {};
    if (owner == ::geteuid())
        return true;
    if (::stat(folder.constData(), &status) != 0)
        return false;
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    return (status.st_mode & shared) != shared || status.st_uid == owner;
}

// `path` and one more name in it.
QByteArray joined(const QByteArray& path, const QByteArray& name)
{
    if (path.isEmpty())
        return name;
    return path.endsWith('/') ? path + name : path + '/' + name;
}

// The folder that holds the folder `path`, which names no link: "..", by name, where `path` is
// the working folder or already above it.
QByteArray stepBack(const QByteArray& path)
{
    if (path == "/")
        return path;
    if (path.isEmpty() || path == ".." || path.endsWith("/.."))
        return joined(path, "..");
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {};
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// A folder deleted while a program works in it keeps no name: nothing can be made in it again.
bool workingFolderIsGone()
{
    struct stat status {};
    return ::stat(".", &status) != 0 || status.st_nlink == 0;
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

// The new record keeps the old one's mode, so whoever could write it still can; its owner and
// group too where the system lets us (only root hands a file to another user, and only a member
// to a group): a record that keeps its mode but not its group may still shut its group out.
int takeOwnerOf(int fd, const Owner& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return errno;
    if ((now.st_uid != old.uid || now.st_gid != old.gid) && ::fchown(fd, old.uid, old.gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.gid);
    const mode_t mode = old.mode & 0777;
    if ((now.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0)
        return errno;
    return 0;
}

// Why the new file could not be made where something already stands and was not removed.
QString inTheWay(const QByteArray& temporary, int removal)
{
    struct stat status {};
    const QString name = QFile::decodeName(temporary);
    if (::lstat(temporary.constData(), &status) == 0 && S_ISDIR(status.st_mode))
        return QStringLiteral("a folder %1 is in the way, where the new record is written first; remove it").arg(name);
    return QStringLiteral("%1 is in the way, where the new record is written first, and cannot be removed: %2")
        .arg(name, systemErrorText(removal));
}

} // namespace

Destination followLinks(const QByteArray& path)
{
    // `done` names a folder reached through no link at all, so ".." may step back in it by name.
    QByteArray done = path.startsWith('/') ? QByteArray("/") : QByteArray();
    QList<QByteArray> ahead = path.split('/');
    int links = 0;
    while (!ahead.isEmpty()) {
        const QByteArray part = ahead.takeFirst();
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            done = stepBack(done);
            continue;
        }
        const QByteArray next = joined(done, part);
        struct stat status {};
        if (::lstat(next.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            done = next; // a missing name is made where it stands, or refused by the system
            continue;
        }
        if (!mayFollow(status.st_uid, done.isEmpty() ? QByteArray(".") : done))
            return {{}, EACCES, next};
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t length = ::readlink(next.constData(), target.data(), size_t(target.size()));
        if (++links > kMostLinks || length <= 0 || length == target.size())
            return {{}, ELOOP, next};
        target.truncate(length);
        if (target.startsWith('/'))
            done = "/";
        ahead = target.split('/') + ahead;
    }
    return {done.isEmpty() ? QByteArray(".") : done, 0, {}};
}

void giveToFolderOwner(int fd, const QByteArray& folder)
{
    struct stat status {};
    if (::geteuid() == 0 && ::stat(folder.constData(), &status) == 0 && status.st_uid != 0)
        (void)::fchown(fd, status.st_uid, status.st_gid);
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

std::optional<QString> folderError(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    if (folder.isEmpty() || isFolder(name))
        return std::nullopt;
    if (::mkdir(name.constData(), 0777) == 0) {
        const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            giveToFolderOwner(fd, folderOf(name));
            ::close(fd);
        }
        return std::nullopt;
    }
    const int error = errno;
    if (error == ENOENT && workingFolderIsGone())
        return QStringLiteral("the working folder is gone (it was deleted while the program ran)");
    if (error != EEXIST)
        return systemErrorText(error);
    if (isFolder(name))
        return std::nullopt;
    return QStringLiteral("something that is not a folder is in its place");
}

std::optional<QString> replaceWhole(const QByteArray& target, const QByteArray& bytes,
                                    const std::optional<Owner>& old)
{
    const QByteArray temporary = target + ".new";
    // Left behind by a program killed while saving.
    const int removal = ::unlink(temporary.constData()) == 0 ? 0 : errno;
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST)
            return inTheWay(temporary, removal);
        return QStringLiteral("cannot create %1: %2").arg(QFile::decodeName(temporary), systemErrorText(error));
    }
    if (!old)
        giveToFolderOwner(fd, folderOf(target));
    int error = old ? takeOwnerOf(fd, *old) : 0;
    if (error == 0)
        error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0) // a full disk may refuse the bytes only now
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error == 0)
        return std::nullopt;
    ::unlink(temporary.constData());
    return systemErrorText(error);
}

std::optional<QString> syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    if (fd >= 0 && ::fsync(fd) != 0)
        error = errno;
    if (fd >= 0)
        ::close(fd);
    if (error == 0)
        return std::nullopt;
    return QStringLiteral("cannot sync the folder %1: %2").arg(QFile::decodeName(folder), systemErrorText(error));
}

} // namespace kz::recorddisk
