/*
 * Starts the French edition and returns its exit code.
 */
#include "editions/program.h"

int main(int argc, char** argv) { return kz::runProgram(argc, argv, kz::Edition::French); }
