#pragma once

namespace kz {

class Form;

// Reads the three level files and, for each value in its game's range, enables or disables that
// game's level entries on the board and sets the hint under them; a value out of range leaves
// that game's entries and hint as they were.
void refreshLevels(Form& board);

} // namespace kz
