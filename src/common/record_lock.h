#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace kz {

// Keeps the saves of every program on one record folder apart: a lock taken on a file that stays
// in that folder. The system lets the lock go the moment its holder ends, killed or not, so a
// program that died while saving never blocks the next one.
class RecordLock {
public:
    // The lock of `folder`, a path relative to the working folder; nothing is taken yet.
    explicit RecordLock(const QString& folder);
    ~RecordLock();
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

    // Takes the lock, waiting at most `patience` for another program to let it go. Nothing once
    // it is held, or what stood in the way.
    std::optional<QString> acquire(std::chrono::milliseconds patience);
    void release();

    // The lock file's name in each record folder.
    static constexpr const char* fileName = ".records.lock";

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace kz
