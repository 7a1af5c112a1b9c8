#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <variant>

// The system calls that find a record on disk and put a new one in its place. A save walks the
// record's path one name at a time from the working folder, holding each folder open, and then
// does every step inside the folder it reached: a name that someone renames or swaps for a link
// after the walk passed it changes nothing. Paths are the system's bytes, never decoded.
namespace kz::recorddisk {

// A file descriptor, closed when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// What a record's file was before it is replaced.
struct Owner {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The bytes at the start of a record, empty when it is missing, and what the file was.
struct Start {
    QByteArray bytes;
    std::optional<Owner> owner; // none when missing
};

// Why a record's file could not be opened or read: an errno value, or kNotARegularFile.
struct ReadError {
    int error = 0;
};
inline constexpr int kNotARegularFile = -1;

// Why the walk to a record stopped.
struct WalkError {
    enum class Kind {
        UntrustedLink,  // a link neither the walker's nor root's, or, for root, not root's own
        LinkLoop,       // more links than the system itself follows
        UnreadableLink, // a link whose text cannot be read
        Folder,         // a folder on the way is missing or cannot be opened
    };
    Kind kind = Kind::Folder;
    QByteArray where;     // the link or folder, as the walk named it
    uid_t linkOwner = 0;  // for UntrustedLink
    bool created = false; // for Folder: it was the record's own folder, to be created when missing
    QString reason;       // for Folder: what stood in the way
    int error = 0;        // for Folder and UnreadableLink: the system's errno, 0 when it gave none
};

// A folder that holds records, held open, with the name the walk reached it by.
class Folder {
public:
    // Walks to the folder `path` from the working folder, creating its last name when missing:
    // the folder, or why it cannot be had. Root hands a folder it creates to the owner of the
    // folder it stands in, once the folder it then finds there proves to be the one it made.
    static std::variant<Folder, WalkError> open(const QByteArray& path);

    int fd() const { return m_fd.get(); }
    // The folder as the walk named it, for messages.
    const QByteArray& shown() const { return m_shown; }
    // The folder's own status (owner, mode), looked up on the folder held, not by name.
    std::optional<struct stat> status() const;
    // Whether the two are one folder on disk.
    bool isSame(const Folder& other) const;

    // Hands a file or folder that root has just made in this folder to the folder's owner, so
    // root's run of the program never shuts the learner out of the learner's own progress.
    // Nothing happens for anyone but root, or in root's own folders.
    void giveToOwner(int fd) const;

    Folder(Descriptor fd, QByteArray shown) : m_fd(std::move(fd)), m_shown(std::move(shown)) {}

private:
    Descriptor m_fd;
    QByteArray m_shown;
};

// Where a record lies: the folder its name leads to, held open, and its name in that folder.
// The name is never a link: a record that is a link leads to the link's target, so a save writes
// there, the link stays, and the lock is taken on the record the link leads to.
struct Place {
    Folder folder;
    QByteArray name;

    bool isSame(const Place& other) const { return name == other.name && folder.isSame(other.folder); }
    // The record as the walk named it, for messages.
    QByteArray shown() const;
};

// What a walk is for: a save makes the record's folder when it is missing, a read makes nothing.
enum class Walking { ToSave, ToRead };

// Walks the record `path` from the working folder, one name at a time; a save's walk creates the
// record's folder (the one the path itself names, never one higher up or behind a link) when it
// is missing. A link is followed only when it is the walker's own or root's, and root follows
// only its own: whoever made a link that is neither may have meant it to turn the save or the
// read against another file. The folder a link stands in earns it no trust, since its owner may
// be anyone who made the folder first.
std::variant<Place, WalkError> findPlace(const QByteArray& path, Walking walking = Walking::ToSave);

// A record opened for reading, or why it could not be.
using Opened = std::variant<Descriptor, ReadError>;

// Opens the record at `place` for reading only, if it is a regular file: its name is taken once,
// as a name only, without following a link (ELOOP when a link took its place since the walk), what
// it names is judged, and that very file is opened through it, so a pipe, a device or a socket is
// never opened (kNotARegularFile), not even one that takes the record's name in between. Only
// where /proc is missing is the record opened by its name again, never waiting on a pipe nor
// taking a terminal; checked again on the descriptor.
Opened openAt(const Place& place);
// Opens the record at `place` for a save, to lock it and read it, as openAt() does, but for
// reading and writing where the saver may write it, else for reading only.
Opened openForSave(const Place& place);
// Whether `file` was opened for writing too.
bool isWritable(const Descriptor& file);
// Whether the record's name at `place` still leads to the very file `file` has open.
bool leadsTo(const Place& place, const Descriptor& file);
// Reads the start of the opened record, at most `most` bytes; what the descriptor shows to be no
// regular file is not read (kNotARegularFile).
std::variant<Start, ReadError> readStart(const Opened& file, qsizetype most);

// Whether the saver may write the record at `place`, by the system's word: nothing, or errno.
std::optional<int> writeRefusal(const Place& place);

// How a new record took the record's name.
enum class Put {
    Done,      // the new record is in its place
    NameTaken, // there was no record, and another file took the name first; nothing changed
};

// Puts `bytes` in the place of the record at `place` atomically. They go first to a new file of
// this save's own in the same folder (`<name>.<pid>.<random>.new`, created where no file stood,
// so no other save or user shares it), removed on any failure; it takes `old`'s mode and, where
// the system lets us, its owner and group, and takes the record's name only once every byte is on
// the disk. Without `old` there was no record: the new one takes the name only while it is still
// free, never replacing a file that another save put there meanwhile. Done, NameTaken, or why the
// record was left as it was. The caller holds the record's lock when there is one.
std::variant<Put, QString> replaceWhole(const Place& place, const QByteArray& bytes, const std::optional<Owner>& old);

// Makes a rename in `folder` outlast a power cut. Nothing, or why it may not.
std::optional<QString> syncFolder(const Folder& folder);

} // namespace kz::recorddisk
