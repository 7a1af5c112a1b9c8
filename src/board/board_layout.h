#pragma once

#include <QColor>
#include <array>
#include <span>

#include "forms/edition.h"
#include "forms/geometry.h"

// What the main board is made of: its panels, texts and picture buttons, one row a control with a
// column per edition where the editions differ.
namespace kz::board {

inline constexpr int kBoardWidth = 9915;
inline constexpr int kBoardHeight = 7530;

inline constexpr const char* kBackgroundName = "Image3";
inline constexpr TwipsRect kBackgroundPlace{0, 0, 9900, 5550};
inline constexpr TwipsRect kPanelPlace{600, 360, 8715, 4695};

// The panels, in the order the panel switch sets their visibility.
inline constexpr const char* kHomePanel = "Picture_accueil";
inline constexpr std::array<const char*, 6> kPanels{kHomePanel,       "Picture_cle_sol", "Picture_cle_fa",
                                                    "Picture_solfa",  "Picture_signes",  "Picture_armures"};

enum class TextRole { Entry, Heading, Hint, HomeTitle, HomeVersion, HomeLine };

struct TextStyle {
    QColor colour;
    double points = 11.25;
    bool underline = false;
    bool centred = false;
};

const TextStyle& styleOf(TextRole role);

// A control as one edition has it; a null caption means the edition has no such control.
struct PlacedCaption {
    const char* caption = nullptr;
    TwipsRect place;
};

struct BoardText {
    const char* name;
    const char* panel;
    TextRole role;
    PlacedCaption english;
    PlacedCaption french;

    const PlacedCaption& in(Edition edition) const { return byEdition(edition, english, french); }
};

std::span<const BoardText> boardTexts();

// The still metronome on the home panel.
inline constexpr const char* kMetronomeName = "Metronome_droite";
inline constexpr TwipsRect kMetronomePlace{7860, 3420, 795, 1200};

enum class ButtonPicture { TrebleClef, BassClef, GrandStaff, KeySignatures, MusicSymbols, Exit };

inline constexpr int kButtonTop = 5760;
inline constexpr int kButtonWidth = 1500;
inline constexpr int kButtonHeight = 1485;

// A picture button below the panels; its spare pictures are its name with "a" (normal) and "b"
// (pressed). A null panel marks the exit.
struct BoardButton {
    const char* name;
    int left;
    const char* panel;
    bool refreshesLevels;
    ButtonPicture picture;
    const char* englishTip;
    const char* frenchTip;
};

std::span<const BoardButton> boardButtons();

// Every hint's caption until a level refresh sets it, in both editions.
inline constexpr const char* kDesignHint =
    "Les niveaux 2, 3, et 4 ne sont pas activés. Pour activer le niveau 2, vous devez obtenir 200 points "
    "dans le niveau 1.";


} // namespace kz::board
