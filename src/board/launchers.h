#pragma once

#include <QString>

namespace kz {

class Forms;

// Runs an entry's launch: the game window lays out the chosen level, mode or category through its
// hidden commands and shows itself. Returns false, having done nothing, when the entry's game is
// not part of this build; the caller hides the board only after a launch.
bool launchGame(Forms& forms, const QString& entry);

} // namespace kz
