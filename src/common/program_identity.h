#pragma once

#include <QIcon>

#include "forms/edition.h"

// How the program presents itself to the desktop: the board's title and every window's icon.
namespace kz {

// The window title of each edition.
const char* editionTitle(Edition edition);

// A gilt treble clef on a night-blue tile, at the sizes a desktop asks for.
QIcon programIcon();

} // namespace kz
