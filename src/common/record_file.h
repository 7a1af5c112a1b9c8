#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

// The system calls that find a record on disk and put a new one in its place. Paths are the
// system's bytes, relative to the working folder where the caller gave them so, never decoded.
namespace kz::recordfile {

// What a record's file was before it is replaced.
struct Owner {
    mode_t mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The file a record's name leads to: the name itself, or where its symbolic links point, so a
// save writes at the link's target and the link stays. Nothing when the links go round.
std::optional<QByteArray> followLinks(const QByteArray& path);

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

} // namespace kz::recordfile
