/*
 * Reads each game's level file through the board's records, in the order of kGames, and looks up
 * the row whose value matches the number read. apply then enables each of that game's level
 * entries from the row's flags and writes the row's English or French hint, picked by the board's
 * edition, into the game's hint label. The first two games share the four-level table and the
 * third uses the two-level one. Controls the board does not have are skipped one by one, so a
 * missing entry never stops the rest from updating.
 */
#include "board/level_refresh.h"

#include <QLabel>
#include <array>
#include <span>

#include "board/board_layout.h"
#include "records/records.h"
#include "forms/click_label.h"
#include "forms/form.h"
#include "forms/forms.h"

namespace kz {
namespace {

// value is compared with the number read from the file; enabled[i] is applied to the game's i-th
// entry, and the two hints are the texts picked between by the board's edition.
struct LevelRow {
    int value;
    std::array<bool, 4> enabled; // entry 1 first
    const char* englishHint;
    const char* frenchHint;
};

// One table for the treble and the bass files.
constexpr LevelRow kFourLevels[] = {
    {1, {true, false, false, false},
     "Levels 2, 3 and 4 are not enabled. To activate the level 2, you must obtain 200 points into level 1.",
     board::kDesignHint},
    {2, {true, true, false, false},
     "Levels 3 and 4 are not enabled. To activate the Level 3, you must obtain 200 points into level 2.",
     "Les niveaux 3, et 4 ne sont pas activés. Pour activer le niveau 3, vous devez obtenir 200 points dans le "
     "niveau 2."},
    {3, {true, true, true, false},
     "Level 4 is not activated. To activate this level, you must obtain 200 points into level 3.",
     "Le niveau 4 n'est pas activé. Pour l'activer, vous devez obtenir 200 points dans le niveau 3."},
    {4, {true, true, true, true}, "All levels are enabled.", "Tous les niveaux sont activés."},
};

// Only two flags are written here, so the other two are false; apply never reads them, because
// this game's entry list ends after two names.
constexpr LevelRow kTwoLevels[] = {
    {1, {true, false},
     "Level 2 is not activated. To activate this level, you must obtain 200 points into level 1.",
     "Le niveau 2 n'est pas activé. Pour l'activer, vous devez obtenir 200 points dans le niveau 1."},
    {2, {true, true}, "All levels are enabled.", "Tous les niveaux sont activés."},
};

// entries and the rows' enabled flags are indexed together, so a game's entry count must not
// exceed what its rows describe.
struct LevelGame {
    const char* file;
    std::array<const char*, 4> entries; // null past the game's last level
    const char* hint;
    std::span<const LevelRow> rows;
};

// In the order the files are read.
const LevelGame kGames[] = {
    {RecordFile::niveauSol, {"Sol1", "Sol2", "Sol3", "Sol4"}, "Label_info_sol", kFourLevels},
    {RecordFile::niveauFa, {"Fa1", "Fa2", "Fa3", "Fa4"}, "Label_info_fa", kFourLevels},
    {RecordFile::niveauSolFa, {"Solfa1", "Solfa2"}, "Label_info_solfa", kTwoLevels},
};

// A linear search; a value that no row carries (0, or 5 for a four-level game) yields null, and
// refreshLevels then leaves that game as it is.
const LevelRow* rowFor(const LevelGame& game, qint32 value)
{
    for (const LevelRow& row : game.rows) {
        if (row.value == value)
            return &row;
    }
    return nullptr;
}

void apply(Form& board, const LevelGame& game, const LevelRow& row)
{
    // The loop ends at the first null name, so for the two-level game only i = 0 and 1 are
    // visited.
    for (std::size_t i = 0; i < game.entries.size() && game.entries[i]; ++i) {
        if (auto* entry = board.control<ClickLabel>(QString::fromLatin1(game.entries[i])))
            entry->setEnabled(row.enabled[i]);
    }
    if (auto* hint = board.control<QLabel>(QString::fromLatin1(game.hint)))
        hint->setText(QString::fromUtf8(byEdition(board.edition(), row.englishHint, row.frenchHint)));
}

} // namespace

void refreshLevels(Form& board)
{
    for (const LevelGame& game : kGames) {
        // A missing or unreadable file reads as level 1, so a first run starts with level 1 open.
        const qint32 value = board.forms().records().lire_nombre(QString::fromLatin1(game.file), kDefaultLevel);
        if (const LevelRow* row = rowFor(game, value))
            apply(board, game, *row);
    }
}

} // namespace kz
