#pragma once

#include "forms/edition.h"

namespace kz {

class Forms;

// Registers every window of the program with the registry.
void registerAllForms(Forms& forms);

// The window title of each edition.
const char* editionTitle(Edition edition);

// Runs one edition: the board opens, and the program ends through the board's shut-down.
int runProgram(int argc, char** argv, Edition edition);

} // namespace kz
