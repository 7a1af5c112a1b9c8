#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kz {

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

// The first number of a record: blanks skipped, an optional minus sign, the digits; what follows
// is ignored. Nothing when no number comes first or it leaves the 32-bit range.
std::optional<qint32> parseRecord(const QByteArray& bytes);

// The record's bytes: the decimal value, then CR LF.
QByteArray formatRecord(qint64 value);

// Reads a record; a missing, empty or malformed file reads as `defaultValue` and is left as it is.
qint32 lire_nombre(const QString& path, qint32 defaultValue);

// Rewrites a record whole and atomically: a failed write keeps the old file and is reported on
// standard error. Returns whether the new record is in place.
bool ecrire_nombre(const QString& path, qint64 value);

// Creates the record folders in the working folder when they are missing.
void ensureRecordFolders();

} // namespace kz
