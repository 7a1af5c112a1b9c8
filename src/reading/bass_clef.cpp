#include "records/records.h"
#include "common/window_names.h"
#include "reading/clef.h"

namespace kz::reading {
namespace {

using enum NoteName;
using H = Holder;

// Steps count from the bottom line, G2. Rows 0-5 are the red landmarks C and F, rows 6-17 the
// other notes, rows 18-23 black copies of the landmarks (row 18 + k copies row k). Rows 18 and 20
// stand at their twins' Tops, the other copies 15 twips higher.
constexpr NoteRow kRows[] = {
    {Do, true, -4, 4035, 202, H::None, 0},             // 0  C2
    {Fa, true, -1, 3990, 205, H::None, 0},             // 1  F2
    {Do, true, 3, 3615, 209, H::None, 0},              // 2  C3
    {Fa, true, 6, 3360, 212, H::None, 0},              // 3  F3
    {Do, true, 10, 2985, 222, H::None, 0},             // 4  C4
    {Fa, true, 13, 2655, 225, H::None, 0},             // 5  F4
    {Re, false, -3, 3945, 203, H::OneAbove, 80},       // 6  D2
    {Mi, false, -2, 4095, 204, H::Through, -100},      // 7  E2
    {Sol, false, 0, 3885, 206, H::Plain, -100},        // 8  G2
    {La, false, 1, 3795, 207, H::Plain, -100},         // 9  A2
    {Si, false, 2, 3705, 208, H::Plain, -100},         // 10 B2
    {Re, false, 4, 3540, 210, H::Plain, -100},         // 11 D3
    {Mi, false, 5, 3435, 211, H::Plain, -100},         // 12 E3
    {Sol, false, 7, 3270, 213, H::Plain, -100},        // 13 G3
    {La, false, 8, 3180, 214, H::Plain, -100},         // 14 A3
    {Si, false, 9, 3075, 215, H::Plain, -100},         // 15 B3
    {Re, false, 11, 2865, 223, H::OneBelow, -100},     // 16 D4
    {Mi, false, 12, 2775, 224, H::ThroughAndBelow, -100}, // 17 E4
    {Do, false, -4, 4035, 202, H::TwoHeadOnLower, 80}, // 18 C2
    {Fa, false, -1, 3975, 205, H::Plain, -100},        // 19 F2
    {Do, false, 3, 3615, 209, H::Plain, -100},         // 20 C3
    {Fa, false, 6, 3345, 212, H::Plain, -100},         // 21 F3
    {Do, false, 10, 2970, 222, H::Through, -100},      // 22 C4
    {Fa, false, 13, 2640, 225, H::TwoBelow, -100},     // 23 F4
};

constexpr int kLevel1Hidden[] = {0, 1, 3, 4, 5, 6};

// Level 1's turn button is out of reach in the bass window, as the chase's is in both.
constexpr LevelDef kLevels[] = {
    {.kind = LevelKind::Landmarks, .flag = "Label1", .command = "Command_niveau1", .judged = {0, 5},
     .startRow = 2, .hiddenByPlay = kLevel1Hidden, .turnHidden = true},
    {.kind = LevelKind::Walk, .flag = "Label2", .command = "Command_niveau2", .judged = {0, 17}, .startRow = 3},
    {.kind = LevelKind::Random, .flag = "Label3", .command = "Command_niveau3", .judged = {6, 23}, .startRow = 21},
    {.kind = LevelKind::Chase, .flag = "Label4", .command = "Command_niveau4", .judged = {6, 23}, .turnHidden = true},
};

// The walk over the white keys C2 to F4: landmarks by their red rows, the rest by black rows.
constexpr int kWalk[] = {0, 6, 7, 1, 8, 9, 10, 2, 11, 12, 3, 13, 14, 15, 4, 16, 17, 5};

// The bass window stands where the treble window of the same edition does, but for these places.
WindowLayout bassWindow(Edition edition)
{
    WindowLayout l = trebleClef().layoutIn(edition);
    l.width = 9945;
    l.height = 7980;
    l.description.left = 3960;
    l.description2.left = 2535;
    l.metronome.top = 6660;
    l.scoreHeading.left = 7440;
    return l;
}

WindowLayout englishLayout()
{
    WindowLayout l = bassWindow(Edition::English);
    l.points = {8580, 360, 720, 375};
    l.bestHeading = {6420, 720, 2100, 375};
    l.best.left = 8580;
    return l;
}

// The French bass window lowers its score bar and moves its answer pictures to the right.
WindowLayout frenchLayout()
{
    WindowLayout l = bassWindow(Edition::French);
    l.scoreHeading.top = 420;
    l.points = {8640, 420, 660, 375};
    l.bestHeading = {6060, 780, 2460, 375};
    l.best = {8640, 780, l.best.width, l.best.height};
    l.endHeading.left = 3600;
    l.endVerdict.top = 1140;
    l.endResult.top = 1560;
    l.sound.top = l.back.top = 6720;
    const int lefts[kNoteNameCount] = {2760, 4065, 5370, 6660, 6090, 4710, 3330};
    for (int n = 0; n < kNoteNameCount; ++n)
        l.answers[n].left = lefts[n];
    return l;
}

// The won dialog: English lines in 12 points, French ones in 11.25, the Yes and No a little to the
// left in French.
constexpr DialogLayout wonDialog(Edition edition)
{
    const bool english = edition == Edition::English;
    const double points = english ? 12 : 11.25;
    const int shift = english ? 0 : -38;
    return {
        .width = 3855, .height = 3285,
        .topLine = "Label3", .top = {420, 240, 3015, 615}, .topPoints = points,
        .question = "Label1", .questionPlace = {360, 1020, 3135, 675}, .questionPoints = points,
        .yes = buttonPlace(585 + shift, 1860), .no = buttonPlace(2145 + shift, 1860),
    };
}

constexpr DialogLayout kLostEnglish{
    .width = 3840, .height = 3480,
    .topLine = "Label3", .top = {420, 420, 3015, 615}, .topPoints = 11.25,
    .question = "Label1", .questionPlace = {360, 1200, 3135, 675}, .questionPoints = 11.25,
    .yes = buttonPlace(585, 2040), .no = buttonPlace(2145, 2040),
};

constexpr DialogLayout kLostFrench{
    .width = 3840, .height = 3135,
    .topLine = "Label1", .top = {450, 240, 3075, 855}, .topPoints = 11.25,
    .question = "Label2", .questionPlace = {360, 1080, 3255, 495}, .questionPoints = 11.25,
    .yes = buttonPlace(540, 1680), .no = buttonPlace(2100, 1680),
};

ClefTable makeBass()
{
    return {
        .window = window::kBassGame,
        .wonDialog = window::kBassWon,
        .lostDialog = window::kBassLost,
        .staff = {notation::Clef::Bass, {600, 2415, 8550, 2400}, 4005, 90},
        .rows = kRows,
        .noteLeft = 4845,
        .levels = kLevels,
        .landmarkNames = {Do, Fa},
        .landmarkRows = {0, 5},
        .walk = kWalk,
        .randomRows = {6, 23},
        .randomTopAgain = 22,
        .chaseRows = {6, 23},
        .startNumero = 11,
        .subtitles = {{"Learning landmarks C and F", "Apprentissage des points de repères Do et Fa"},
                      {"Landmarks C and F (in red) and addition of other notes (in black)",
                       "Points de repère Do et Fa (en rouge) et ajout des autres notes (en noir)"},
                      {"There are no landmarks", "Il n'y a plus de points de repère"}},
        .levelFile = RecordFile::niveauFa,
        .progress = kFourLevelProgress,
        .scoreFile = RecordFile::scoreFa,
        .metronomeMs = 1041,
        .errorSoundFirst = true,
        .levelEnd = LevelEndWindow::StaysShown,
        .pointsClearedAtEnd = {false, false},
        .wonPoints = "2000",
        .layout = {englishLayout(), frenchLayout()},
        .wonLayout = {wonDialog(Edition::English), wonDialog(Edition::French)},
        .lostLayout = {kLostEnglish, kLostFrench},
        .chase = kChaseDesign,
    };
}

} // namespace

const ClefTable& bassClef()
{
    // Built on first use: its window's places start from the treble window's.
    static const ClefTable bass = makeBass();
    return bass;
}

} // namespace kz::reading
