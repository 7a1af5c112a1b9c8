#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

namespace kz {

namespace recorddisk {
class Folder;
}

// Keeps the saves of every program on one record folder apart: a lock taken on a file that stays
// in that folder. The system lets the lock go the moment its holder ends, killed or not, so a
// program that died while saving never blocks the next one.
class RecordLock {
public:
    enum class State { Held, Busy, Failed };

    // The lock of `folder`, held open by the caller for as long as the lock; nothing is taken yet.
    explicit RecordLock(const recorddisk::Folder& folder);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // Takes the lock, trying again for at most `patience` while another program holds it: Busy
    // when that program still does, Failed when the lock cannot be taken at all (see failure()).
    State acquire(std::chrono::milliseconds patience);
    void release();

    // Why the last acquire() failed.
    const QString& failure() const { return m_failure; }

    // The lock file's name in each record folder.
    static constexpr const char* fileName = ".records.lock";

private:
    int openFile();
    QString name() const;

    const recorddisk::Folder& m_folder;
    QString m_failure;
    int m_fd = -1;
};

} // namespace kz
