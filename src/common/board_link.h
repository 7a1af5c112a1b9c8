#pragma once

#include <QStringList>

// The games' ways back to the main board, which they reach by its registered name.
namespace kz {

class Forms;

// The board's level refresh (its hidden `Command_fichier`); touching the board loads it hidden.
void refreshBoardLevels(Forms& forms);

// Every way back to the board: the board's default pointer, the windows left behind unloaded in
// the given order (the game window first), the board shown, and for the games' Back buttons the
// board's level refresh.
void returnToBoard(Forms& forms, const QStringList& windowsLeft, bool refreshLevels);

} // namespace kz
