#include "records/record_disk.h"

#include <QFile>
#include <QList>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "forms/problem_report.h"

namespace kz::recorddisk {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

// A folder on the way is held by a descriptor that only names it: walking on from it needs no
// more than the right to pass through, as a walk by path does.
constexpr int kHeldFolder = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// One name still to walk, and whether the walk creates it when it is missing.
struct Step {
    QByteArray name;
    bool create = false;
};

QList<Step> stepsOf(const QByteArray& path)
{
    QList<Step> steps;
    for (const QByteArray& name : path.split('/'))
        steps.append({name, false});
    return steps;
}

bool isPassedOver(const QByteArray& name) { return name.isEmpty() || name == "."; }

// Whether the names left hold one that names something.
bool namesMore(const QList<Step>& ahead)
{
    for (const Step& step : ahead) {
        if (!isPassedOver(step.name))
            return true;
    }
    return false;
}

// A link is followed when the saver made it, or root did; root follows only its own.
bool isTrusted(uid_t linkOwner) { return linkOwner == ::geteuid() || linkOwner == 0; }

// `path` and one more name in it, for messages.
QByteArray joined(const QByteArray& path, const QByteArray& name)
{
    if (path.isEmpty())
        return name;
    return path.endsWith('/') ? path + name : path + '/' + name;
}

// The folder that holds the folder `path`, for messages: "..", by name, where `path` is the
// working folder or already above it.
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

std::optional<struct stat> statusOf(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return status;
}

// What a link says, read from the link itself, so that what is judged and what is followed are
// one link; or errno when it cannot be read, ENAMETOOLONG when it is too long for a path.
std::variant<QByteArray, int> linkText(int link)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(link, "", target.data(), size_t(target.size()));
    if (length < 0)
        return errno;
    if (length == 0 || length == target.size())
        return ENAMETOOLONG;
    target.truncate(length);
    return target;
}

void handOver(int folder, int fd)
{
    if (::geteuid() != 0)
        return;
    if (const std::optional<struct stat> status = statusOf(folder); status && status->st_uid != 0)
        (void)::fchown(fd, status->st_uid, status->st_gid);
}

// A moment as nanoseconds since the epoch.
qint64 nanoseconds(qint64 seconds, qint64 nanos) { return seconds * 1000000000 + nanos; }

// The system's clock as it stamps a new file; taken before a folder is made.
qint64 fileClockNow()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return nanoseconds(now.tv_sec, now.tv_nsec);
}

// How much earlier than the moment taken before it a folder made then may seem born, on a
// filesystem that keeps coarser times than the system's clock.
constexpr qint64 kStampSlack = 1000000000;

// Whether the folder open as `fd` holds nothing but "." and "..".
bool isEmptyFolder(int fd)
{
    alignas(dirent64) char entries[1024];
    const ssize_t length = ::getdents64(fd, entries, sizeof entries);
    if (length < 0)
        return false;
    for (ssize_t at = 0; at < length;) {
        const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            return false;
        at += entry->d_reclen;
    }
    return true;
}

// Whether the folder open as `fd` is one this program has just made, at `before` or after: ours,
// born then, with no folder in it (two links) and nothing else either. Whoever may rename names
// in the folder around it may have put another folder in its place meanwhile, even one of
// root's: only the folder made is handed over.
bool isJustMade(int fd, qint64 before)
{
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return false;
    // Without a birth time, the last change of the folder's own entry says when it came.
    const statx_timestamp& born = (status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_ctime;
    return S_ISDIR(status.stx_mode) && status.stx_uid == ::geteuid() && status.stx_nlink == 2 &&
           nanoseconds(born.tv_sec, born.tv_nsec) >= before - kStampSlack && isEmptyFolder(fd);
}

// The walk from the working folder, one name at a time. The folder reached so far is held open
// and the next name is looked up in it, never again by a path from the start.
class Walk {
public:
    // `makesFolder`: the walk makes the record's folder when it is missing.
    Walk(const QByteArray& path, bool toRecord, bool makesFolder) : m_ahead(stepsOf(path)), m_toRecord(toRecord)
    {
        // The record's folder, named by the path itself and not through a link, is made when
        // it is missing, as a program started in a bare folder needs.
        for (qsizetype i = m_ahead.size() - (toRecord ? 2 : 1); makesFolder && i >= 0; --i) {
            if (!isPassedOver(m_ahead[i].name)) {
                m_ahead[i].create = m_ahead[i].name != "..";
                break;
            }
        }
        m_start = path.startsWith('/') ? "/" : ".";
    }

    // Walks to the end; `name` is then the record's name in the folder held, when walking to a
    // record.
    std::optional<WalkError> run()
    {
        if (std::optional<WalkError> error = startAt(m_start))
            return error;
        while (!m_ahead.isEmpty()) {
            const Step step = m_ahead.takeFirst();
            if (isPassedOver(step.name))
                continue;
            if (step.name == "..") {
                if (std::optional<WalkError> error = stepBackOnce())
                    return error;
                continue;
            }
            const bool last = m_toRecord && !namesMore(m_ahead);
            if (std::optional<WalkError> error = take(step, last))
                return error;
            if (!m_name.isEmpty())
                return std::nullopt;
        }
        if (m_toRecord) // the path named no file in its last folder
            return folderError(m_shown, false, EISDIR);
        return std::nullopt;
    }

    Descriptor& held() { return m_held; }
    const QByteArray& shown() const { return m_shown; }
    const QByteArray& name() const { return m_name; }

private:
    std::optional<WalkError> startAt(const QByteArray& folder)
    {
        m_shown = folder == "/" ? folder : QByteArray();
        Descriptor start(::open(folder.constData(), kHeldFolder));
        if (!start.isOpen())
            return folderError(folder, false, errno);
        m_held = std::move(start);
        return std::nullopt;
    }

    // Steps back to the folder that holds the one held: its real parent, whatever name led here.
    std::optional<WalkError> stepBackOnce()
    {
        Descriptor parent(::openat(m_held.get(), "..", kHeldFolder));
        const int error = errno;
        const QByteArray shown = stepBack(m_shown);
        if (!parent.isOpen())
            return folderError(shown, false, error);
        m_held = std::move(parent);
        m_shown = shown;
        return std::nullopt;
    }

    // One name in the folder held: a link to follow, a folder to go into, or the record.
    std::optional<WalkError> take(const Step& step, bool last)
    {
        const QByteArray shown = joined(m_shown, step.name);
        Descriptor node(::openat(m_held.get(), step.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!node.isOpen()) {
            const int error = errno;
            if (error == ENOENT && last) {
                m_name = step.name; // a first record
                return std::nullopt;
            }
            if (error == ENOENT && step.create)
                return create(step);
            return folderError(shown, step.create, error);
        }
        const std::optional<struct stat> status = statusOf(node.get());
        if (!status)
            return folderError(shown, step.create, errno);
        if (S_ISLNK(status->st_mode))
            return follow(node, shown, status->st_uid);
        if (last) {
            m_name = step.name;
            return std::nullopt;
        }
        if (!S_ISDIR(status->st_mode))
            return folderError(shown, step.create, ENOTDIR, QStringLiteral("something that is not a folder is in its place"));
        m_held = std::move(node);
        m_shown = shown;
        return std::nullopt;
    }

    // Makes the missing folder, then walks into it as into any: one that another program makes at
    // the same moment, or puts a link in the place of, is judged as it is found. Root hands over
    // only the very folder it made, judged on the descriptor of what it finds there.
    std::optional<WalkError> create(const Step& step)
    {
        const QByteArray shown = joined(m_shown, step.name);
        const qint64 before = fileClockNow();
        if (::mkdirat(m_held.get(), step.name.constData(), 0777) == 0) {
            if (::geteuid() == 0) {
                const Descriptor made(::openat(m_held.get(), step.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (made.isOpen() && isJustMade(made.get(), before))
                    handOver(m_held.get(), made.get());
            }
        } else if (const int error = errno; error != EEXIST) {
            const std::optional<struct stat> here = statusOf(m_held.get());
            if (error == ENOENT && here && here->st_nlink == 0 && m_shown.isEmpty())
                return folderError(shown, true, error, QStringLiteral("the working folder is gone (it was deleted while the program ran)"));
            return folderError(shown, true, error);
        }
        m_ahead.prepend({step.name, false});
        return std::nullopt;
    }

    std::optional<WalkError> follow(const Descriptor& link, const QByteArray& shown, uid_t owner)
    {
        if (!isTrusted(owner))
            return WalkError{WalkError::Kind::UntrustedLink, shown, owner, false, {}, 0};
        if (++m_links > kMostLinks)
            return WalkError{WalkError::Kind::LinkLoop, shown, owner, false, {}, ELOOP};
        const std::variant<QByteArray, int> target = linkText(link.get());
        if (const int* error = std::get_if<int>(&target))
            return WalkError{WalkError::Kind::UnreadableLink, shown, owner, false, {}, *error};
        const QByteArray& text = std::get<QByteArray>(target);
        m_ahead = stepsOf(text) + m_ahead;
        if (text.startsWith('/'))
            return startAt("/");
        return std::nullopt;
    }

    // The system's word `error` on a folder, or, where given, a plainer one of ours.
    static WalkError folderError(const QByteArray& shown, bool created, int error, const QString& reason = {})
    {
        return WalkError{WalkError::Kind::Folder, shown.isEmpty() ? QByteArray(".") : shown, 0, created,
                         reason.isEmpty() ? systemErrorText(error) : reason, error};
    }

    QList<Step> m_ahead;
    bool m_toRecord;
    QByteArray m_start;
    Descriptor m_held;
    QByteArray m_shown;
    QByteArray m_name;
    int m_links = 0;
};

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
    const std::optional<struct stat> now = statusOf(fd);
    if (!now)
        return errno;
    if ((now->st_uid != old.uid || now->st_gid != old.gid) && ::fchown(fd, old.uid, old.gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.gid);
    const mode_t mode = old.mode & 0777;
    if ((now->st_mode & 07777) != mode && ::fchmod(fd, mode) != 0)
        return errno;
    return 0;
}

// How often a save draws another name for its new file when one is taken.
constexpr int kTemporaryNameDraws = 8;

// Eight bytes no other program can foresee, in hex: the system's random source, or, where it
// gives nothing, the clock and a count.
QByteArray unforeseen()
{
    std::array<char, 8> drawn {};
    if (::getrandom(drawn.data(), drawn.size(), GRND_NONBLOCK) != ssize_t(drawn.size())) {
        static unsigned count = 0;
        timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const quint64 stand_in = quint64(now.tv_nsec) ^ (quint64(now.tv_sec) << 30) ^ (quint64(++count) << 52);
        std::memcpy(drawn.data(), &stand_in, drawn.size());
    }
    return QByteArray(drawn.data(), drawn.size()).toHex();
}

// The new record of one save, written first under a name of its own beside the record, and
// removed when it goes unless it took the record's name.
class Temporary {
public:
    explicit Temporary(const Place& place) : m_place(place) {}
    ~Temporary()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlinkat(m_place.folder.fd(), m_name.constData(), 0);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // Creates the file where nothing stands, with a name no one could have foreseen: 0, or errno.
    int create()
    {
        const QByteArray stem = m_place.name + '.' + QByteArray::number(::getpid()) + '.';
        int error = EEXIST;
        for (int draw = 0; draw < kTemporaryNameDraws && error == EEXIST; ++draw) {
            const QByteArray name = stem + unforeseen() + ".new";
            m_fd = ::openat(m_place.folder.fd(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            error = m_fd >= 0 ? 0 : errno;
            if (error == 0)
                m_name = name;
        }
        return error;
    }

    int fd() const { return m_fd; }

    // Writes the file to the disk and closes it: 0, or errno.
    int finish()
    {
        int error = ::fsync(m_fd) == 0 ? 0 : errno; // a full disk may refuse the bytes only now
        if (::close(std::exchange(m_fd, -1)) != 0 && error == 0)
            error = errno;
        return error;
    }

    // Gives the file the record's name, over the record: 0, or errno.
    int replace()
    {
        const int folder = m_place.folder.fd();
        if (::renameat(folder, m_name.constData(), folder, m_place.name.constData()) != 0)
            return errno;
        m_name.clear();
        return 0;
    }

    // Gives the file the record's name while no file has it: 0, EEXIST when one has, or errno.
    // Where the file system cannot rename without replacing, a second link does it, and the
    // file's own name then goes.
    int takeFreeName()
    {
        const int folder = m_place.folder.fd();
        if (::renameat2(folder, m_name.constData(), folder, m_place.name.constData(), RENAME_NOREPLACE) == 0) {
            m_name.clear();
            return 0;
        }
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        if (::linkat(folder, m_name.constData(), folder, m_place.name.constData(), 0) != 0)
            return errno;
        return 0; // the destructor removes the file's own name
    }

private:
    const Place& m_place;
    QByteArray m_name;
    int m_fd = -1;
};

} // namespace

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Descriptor::Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

std::variant<Folder, WalkError> Folder::open(const QByteArray& path)
{
    Walk walk(path, false, true);
    if (std::optional<WalkError> error = walk.run())
        return *error;
    return Folder(std::move(walk.held()), walk.shown().isEmpty() ? QByteArray(".") : walk.shown());
}

std::optional<struct stat> Folder::status() const { return statusOf(fd()); }

bool Folder::isSame(const Folder& other) const
{
    const std::optional<struct stat> ours = status();
    const std::optional<struct stat> theirs = other.status();
    return ours && theirs && ours->st_dev == theirs->st_dev && ours->st_ino == theirs->st_ino;
}

void Folder::giveToOwner(int fd) const { handOver(this->fd(), fd); }

QByteArray Place::shown() const { return folder.shown() == "." ? name : joined(folder.shown(), name); }

std::variant<Place, WalkError> findPlace(const QByteArray& path, Walking walking)
{
    Walk walk(path, true, walking == Walking::ToSave);
    if (std::optional<WalkError> error = walk.run())
        return *error;
    return Place{Folder(std::move(walk.held()), walk.shown().isEmpty() ? QByteArray(".") : walk.shown()), walk.name()};
}

namespace {

// Opens, with `access`, the very file that `named` only names, through the process's own view of
// its descriptors: what is opened is what was judged, whatever has taken its name since. Where that
// view is missing (no /proc), the file is opened by its name again, without following a link, and
// neither waiting on a pipe nor making a device the program's terminal, should one have taken the
// name meanwhile: the caller's check on the descriptor turns it away.
int reopen(const Descriptor& named, const Place& place, int access)
{
    const QByteArray held = QByteArray("/proc/self/fd/") + QByteArray::number(named.get());
    const int fd = ::open(held.constData(), access | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT)
        return fd;
    return ::openat(place.folder.fd(), place.name.constData(), access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// The regular file at `place`. Its name is opened once as a name only, which opens nothing of what
// it names (no pipe, device or socket) and follows no link (ELOOP when a link took the record's
// place since the walk); what it names is judged on that descriptor, and only a regular file is
// then opened, through it. Opened for reading and writing when `forWriting` and the saver may
// write it, else for reading only. Checked again on the descriptor.
Opened openRegular(const Place& place, bool forWriting)
{
    const Descriptor named(::openat(place.folder.fd(), place.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!named.isOpen())
        return ReadError{errno};
    const std::optional<struct stat> found = statusOf(named.get());
    if (!found)
        return ReadError{errno};
    if (S_ISLNK(found->st_mode))
        return ReadError{ELOOP};
    if (!S_ISREG(found->st_mode))
        return ReadError{kNotARegularFile};
    int fd = forWriting ? reopen(named, place, O_RDWR) : -1;
    if (!forWriting || (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)))
        fd = reopen(named, place, O_RDONLY);
    if (fd < 0)
        return ReadError{errno};
    Descriptor file(fd);
    const std::optional<struct stat> status = statusOf(file.get());
    if (!status)
        return ReadError{errno};
    if (!S_ISREG(status->st_mode))
        return ReadError{kNotARegularFile};
    return file;
}

} // namespace

Opened openAt(const Place& place) { return openRegular(place, false); }

Opened openForSave(const Place& place) { return openRegular(place, true); }

bool isWritable(const Descriptor& file)
{
    const int flags = ::fcntl(file.get(), F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
}

bool leadsTo(const Place& place, const Descriptor& file)
{
    struct stat named {};
    const std::optional<struct stat> held = statusOf(file.get());
    return held && ::fstatat(place.folder.fd(), place.name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == held->st_dev && named.st_ino == held->st_ino;
}

std::variant<Start, ReadError> readStart(const Opened& opened, qsizetype most)
{
    if (const ReadError* error = std::get_if<ReadError>(&opened))
        return *error;
    const Descriptor& file = std::get<Descriptor>(opened);
    const std::optional<struct stat> status = statusOf(file.get());
    if (!status)
        return ReadError{errno};
    if (!S_ISREG(status->st_mode)) // what was judged a regular file was swapped since
        return ReadError{kNotARegularFile};
    Start start{QByteArray(most, Qt::Uninitialized), Owner{status->st_mode, status->st_uid, status->st_gid}};
    qsizetype filled = 0;
    while (filled < start.bytes.size()) {
        const ssize_t got = ::read(file.get(), start.bytes.data() + filled, size_t(start.bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return ReadError{errno};
        if (got == 0)
            break;
        filled += got;
    }
    start.bytes.truncate(filled);
    return start;
}

std::optional<int> writeRefusal(const Place& place)
{
    if (::faccessat(place.folder.fd(), place.name.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    return std::nullopt;
}

std::variant<Put, QString> replaceWhole(const Place& place, const QByteArray& bytes, const std::optional<Owner>& old)
{
    Temporary temporary(place);
    if (const int error = temporary.create())
        return QStringLiteral("cannot create the new record in the folder %1, where it is written first: %2")
            .arg(QFile::decodeName(place.folder.shown()), systemErrorText(error));
    if (!old)
        place.folder.giveToOwner(temporary.fd());
    int error = old ? takeOwnerOf(temporary.fd(), *old) : 0;
    if (error == 0)
        error = writeAll(temporary.fd(), bytes);
    if (error == 0)
        error = temporary.finish();
    if (error == 0)
        error = old ? temporary.replace() : temporary.takeFreeName();
    if (error == EEXIST && !old)
        return Put::NameTaken;
    if (error != 0)
        return systemErrorText(error);
    return Put::Done;
}

std::optional<QString> syncFolder(const Folder& folder)
{
    // The folder is held by a descriptor that only names it; syncing takes one opened for reading.
    const Descriptor opened(::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int error = opened.isOpen() ? 0 : errno;
    if (opened.isOpen() && ::fsync(opened.get()) != 0)
        error = errno;
    if (error == 0)
        return std::nullopt;
    return QStringLiteral("cannot sync the folder %1: %2").arg(QFile::decodeName(folder.shown()), systemErrorText(error));
}

} // namespace kz::recorddisk
