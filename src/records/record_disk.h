#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

// The system calls that find a record on disk and put a new one in its place. Paths are the
// system's bytes, relative to the working folder where the caller gave them so, never decoded.
namespace kz::recorddisk {

// What a record's file was before it is replaced.
struct Owner {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Where a record's name leads, or why a save may not go there.
struct Destination {
    QByteArray file; // empty when the name may not be followed
    int error = 0;   // ELOOP when the links go round, EACCES when one may not be followed
    QByteArray link; // with an error: the link where the chain stops
};

// The file a record's name leads to, named through no symbolic link: the name itself, or where
// its links point, so a save writes at the link's target and the link stays, and locks the folder
// the file really lies in. A link in a sticky folder that everyone may write is followed only
// when it is the saver's own or the folder owner's, as the system's own guard for such folders
// does: anyone else may have planted it there to turn the save against another file. Every link
// on the way is judged so, a folder's as well as the record's.
Destination followLinks(const QByteArray& path);

// Hands a file or folder that root has just made in a folder of another user's to that folder's
// owner, so root's run of the program never shuts the learner out of the learner's own progress.
// Nothing happens for anyone but root.
void giveToFolderOwner(int fd, const QByteArray& folder);

// The folder a file lies in, as the path names it ("." for a bare name).
QByteArray folderOf(const QByteArray& path);

// The folder is there afterwards, or what stood in the way. One that another program creates at
// the same moment is there as well.
std::optional<QString> folderError(const QString& folder);

// Puts `bytes` in `target`'s place atomically: they go to `<target>.new`, which takes `old`'s
// mode and, where the system lets us, its owner and group, and replaces `target` only once every
// byte is on the disk. Nothing, or why `target` was left as it was. The new file's name is fixed,
// so the caller holds the folder's lock.
std::optional<QString> replaceWhole(const QByteArray& target, const QByteArray& bytes,
                                    const std::optional<Owner>& old);

// Makes a rename in `folder` outlast a power cut. Nothing, or why it may not.
std::optional<QString> syncFolder(const QByteArray& folder);

} // namespace kz::recorddisk
