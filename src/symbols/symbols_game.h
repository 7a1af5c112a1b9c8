#pragma once

#include "forms/edition.h"

namespace kz {
class Forms;
}

namespace kz::drag {
struct DragGameTable;
}

namespace kz::symbols {

// The music-symbols game `Form_signes_notation` of an edition: its table for the drag engine.
const drag::DragGameTable& symbolsGame(Edition edition);
void registerSymbolsGame(Forms& forms);

} // namespace kz::symbols
