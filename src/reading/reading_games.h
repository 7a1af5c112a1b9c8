#pragma once

namespace kz {
class Forms;
}

namespace kz::reading {

// Registers the reading games' windows and dialogs.
void registerReadingGames(Forms& forms);

} // namespace kz::reading
