#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <chrono>
#include <optional>
#include <variant>

#include "records/pending_saves.h"
#include "records/record_disk.h"
#include "records/record_range.h"

namespace kz {

class Clock;
class RecordLock;

// What outlives a run: one decimal number a file, ending in CR LF, under the working folder.
namespace RecordFile {
inline constexpr const char* niveauSol = "niveaux/sol.kzl";
inline constexpr const char* niveauFa = "niveaux/fa.kzl";
inline constexpr const char* niveauSolFa = "niveaux/solfa.kzl";
inline constexpr const char* scoreSol = "scores/sol.txt";
inline constexpr const char* scoreFa = "scores/fa.txt";
inline constexpr const char* scoreSolFa = "scores/solfa.txt";
inline constexpr const char* scoreMajeur = "scores/majeur.txt";
inline constexpr const char* scoreMineur = "scores/mineur.txt";
inline constexpr const char* scoreArmures = "scores/armures.txt";
inline constexpr const char* scoreNotes = "scores/notes.txt";
inline constexpr const char* scoreNotesAmericain = "scores/notes_americain.txt";
inline constexpr const char* scoreSilences = "scores/silences.txt";
inline constexpr const char* scoreSilencesAmericain = "scores/silences_americain.txt";
inline constexpr const char* scoreSignes = "scores/signes.txt";
inline constexpr const char* scoreSignesAmericain = "scores/signes_americain.txt";
inline constexpr const char* scoreAlterations = "scores/alterations.txt";
inline constexpr const char* scoreAutres = "scores/autres.txt";
} // namespace RecordFile

inline constexpr int kDefaultLevel = 1;
inline constexpr int kDefaultBestScore = 0;

// The first number of a record: a UTF-8 byte-order mark, blanks and blank lines skipped, an
// optional minus sign, the digits; what follows is ignored. Nothing when no number comes first or
// it leaves the 32-bit range.
std::optional<qint32> parseRecord(const QByteArray& bytes);

// The record's bytes: the decimal value, then CR LF.
QByteArray formatRecord(qint64 value);

// The level and best-score files of one working folder, as one program sees them. A record that
// exists but cannot be read (no permission, a folder, a pipe, a device) is reported once and kept
// as it is for the rest of the run, so a learner's progress is never written over blindly. Every
// value that a save does not keep is named on standard error with its record.
class Records {
public:
    // `clock` drives the saves that wait for another program's lock.
    explicit Records(Clock& clock);
    Records(const Records&) = delete;
    Records& operator=(const Records&) = delete;

    // Reads a record; a missing, empty, malformed or unreadable file reads as `defaultValue` and is
    // left as it is. The read walks to the record as a save does and trusts the same links: one
    // it may not follow is named with its owner, and the record reads as `defaultValue`. Nothing
    // is created, and only a regular file is opened, never a pipe, a device or a socket. A save
    // still waiting for its lock counts as made, so the learner sees the progress won.
    qint32 lire_nombre(const QString& path, qint32 defaultValue);

    // The one way progress is saved: writes `value` only when it is strictly higher than what the
    // file holds at this moment, since another program on the same folder may have saved more
    // since the caller read it. The record stays locked from that reading to the writing,
    // so two programs never both pass the comparison with what one of them replaces. A file
    // holding no number within `valid` has nothing to keep. A record that is a symbolic link is
    // written at the link's target; one that may not be written is left as it is. A failed save
    // keeps the old file and is reported on standard error with the value it did not keep, as is
    // a save to a record kept as it is for this run. Waits for the lock only a moment: a
    // save that another program holds up is made later (see finishSaves()). Returns whether the
    // value was written now.
    bool writeIfHigher(const QString& path, qint64 value, RecordRange valid = {});

    // Makes the saves still waiting for a lock as the program ends; each that still cannot be
    // made is named on standard error with its value.
    void finishSaves();
    // Names on standard error, with its value, each save still waiting for a lock, without trying
    // it: for a process that ends at once from another thread.
    void reportLostSaves() const { m_pending.reportLost(); }

    // Creates the record folders in the working folder when they are missing; one that cannot be
    // created is reported by name. Returns whether both are there.
    bool ensureFolders();

    // Whether a record was found unreadable in this run and is kept as it is.
    bool isKept(const QString& path) const;

private:
    enum class Outcome { Saved, NotHigher, Busy, Failed };
    // How a try at a save ended, and for a failed one why the value was not kept.
    struct Tried {
        Outcome outcome = Outcome::Failed;
        QString why;
    };

    // One try at writeIfHigher's save, waiting for the lock at most `patience`; a failed one is
    // named on standard error with its value.
    Outcome save(const QString& path, qint64 value, RecordRange valid, std::chrono::milliseconds patience);
    Tried trySave(const QString& path, qint64 value, RecordRange valid, std::chrono::milliseconds patience);
    // The rest of a save once the record's lock is held, or the record found missing: nothing
    // when a first record of another save took the name meanwhile, so the save goes round.
    std::optional<Tried> saveLocked(const QString& path, const recorddisk::Place& place, const RecordLock& lock,
                                    qint64 value, RecordRange valid);
    // Rewrites a record whole and atomically at `place`, without looking at what it holds: only
    // under the record's lock, once the record was read, or where there was none. The old file
    // stays whole unless every byte of the new one reached the disk. Nothing when there was no
    // record and another save's first record took the name meanwhile.
    std::optional<Tried> ecrire_nombre(const QString& path, const recorddisk::Place& place, qint64 value,
                                       const recorddisk::Start& old);
    // What lire_nombre finds in the file itself; nothing when there is no number to read.
    std::optional<qint32> readRecord(const QString& path);
    // Says why a read of `path` found no record, where that is more than a missing file.
    void refuseRead(const QString& path, const recorddisk::WalkError& error);
    // The start of the record `path`, opened as `file`, empty when it is missing; or why it cannot
    // be read, and it is then kept as it is for this run.
    std::variant<recorddisk::Start, QString> startOf(const QString& path, const recorddisk::Opened& file);
    void keep(const QString& path, const QString& reason);
    // Says `line` on standard error the first time it comes for `path` in this run.
    void tellOnce(const QString& path, const QString& line);

    QHash<QString, QString> m_kept; // absolute paths, and why each cannot be read
    QSet<QString> m_told;           // absolute paths whose refused read was said
    PendingSaves m_pending;
};

} // namespace kz
