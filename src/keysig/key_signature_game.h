#pragma once

namespace kz {
class Forms;
}

namespace kz::drag {

struct DragGameTable;

// The key-signature game `Form_armure`: its table for the drag engine, and its registration.
const DragGameTable& keySignatureGame();
void registerKeySignatureGame(Forms& forms);

} // namespace kz::drag
