#pragma once

#include <QString>
#include <chrono>

class QDeadlineTimer;

#include "records/record_disk.h"

namespace kz {

// Keeps the saves of every program on one record apart: a lock taken on the record itself. In a
// shared folder that is sticky, as a class folder of mode 1777 is, only the record's owner, the
// folder's owner or root may rename or remove it, so no other user can swap the lock for a file of
// their own. A save replaces the record whole, so a lock is held on the file that the record's
// name leads to once it is taken; a save that finds a new record there since it opened the old
// one locks the new one. The system lets the lock go the moment its holder ends, killed or not, so
// a program that died while saving never blocks the next one.
class RecordLock {
public:
    enum class State {
        Held,     // the record is locked; file() is it
        Missing,  // there is no record to lock: a first record takes the name only while it is free
        Unopened, // the record cannot be opened for a save; file() says why
        Busy,     // another program holds the lock
        Failed,   // the lock cannot be taken at all (see failure())
    };

    // The lock of the record at `place`, which the caller holds for as long as the lock; nothing is
    // taken yet.
    explicit RecordLock(const recorddisk::Place& place);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // Takes the lock, trying again for at most `patience` while another program holds it.
    State acquire(std::chrono::milliseconds patience);
    void release();

    // The record, opened when the lock is held, or why it could not be (ENOENT when missing).
    const recorddisk::Opened& file() const { return m_file; }
    // Whether the lock keeps every other save out, rather than only the saves that write: taken
    // through the record opened for writing, as NFS needs for such a lock. A record the saver may
    // only read is locked for reading, as NFS grants through a file open for reading, and is never
    // replaced.
    bool isExclusive() const { return m_exclusive; }
    // Why the last acquire() failed.
    const QString& failure() const { return m_failure; }

private:
    enum class Taken { Yes, Busy, Failed };
    Taken take(int fd, int how, const QDeadlineTimer& deadline);

    const recorddisk::Place& m_place;
    recorddisk::Opened m_file;
    bool m_exclusive = false;
    QString m_failure;
};

} // namespace kz
