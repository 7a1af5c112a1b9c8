#pragma once

// The names by which windows reach each other through the registry, and the board's entry point
// that the games run.
namespace kz::window {

inline constexpr const char* kBoard = "Form_tableau";
inline constexpr const char* kBoardRefresh = "Command_fichier"; // the board's hidden level refresh

inline constexpr const char* kTrebleGame = "Form_lecture_sol";
inline constexpr const char* kTrebleWon = "Form_gagner";
inline constexpr const char* kTrebleLost = "Form_Perdu";
inline constexpr const char* kBassGame = "Form_lecture_Fa";
inline constexpr const char* kBassWon = "Form_gagner_Fa";
inline constexpr const char* kBassLost = "Form_Perdu_Fa";
inline constexpr const char* kGrandStaffGame = "Form_lecture_Piano";
inline constexpr const char* kGrandStaffWon = "Form_gagner_Piano";
inline constexpr const char* kGrandStaffLost = "Form_Perdu_piano";
inline constexpr const char* kKeySignatures = "Form_armure";
inline constexpr const char* kSymbols = "Form_signes_notation";

} // namespace kz::window
