/*
 * Gathers into one constant table everything the reading game needs for the treble clef, and hands
 * it out through trebleClef(). The note rows, the levels that judge ranges of those rows, the
 * order of the walk and the windows' and dialogs' layouts are defined first. They are then tied
 * together in kTreble, together with texts, record files and chase settings. Where an edition
 * differs, a field holds a pair with the English value first. The French values are derived from
 * the English ones at compile time, so they change with them.
 */
#include "records/records.h"
#include "common/window_names.h"
#include "reading/clef.h"

namespace kz::reading {
namespace {

using enum NoteName;
using H = Holder;

// Steps count from the bottom line, E4. Rows 0-5 are the red landmarks C and G, rows 6-19 the
// other notes, rows 20-25 black copies of the landmarks (row 20 + k copies row k).
constexpr NoteRow kRows[] = {
    {Sol, true, -5, 4200, 213, H::None, 0},             // 0  G3
    {Do, true, -2, 4215, 222, H::None, 0},              // 1  C4
    {Sol, true, 2, 3765, 226, H::None, 0},              // 2  G4
    {Do, true, 5, 3510, 229, H::None, 0},               // 3  C5
    {Sol, true, 9, 3135, 233, H::None, 0},              // 4  G5
    {Do, true, 12, 2790, 236, H::None, 0},              // 5  C6
    {Fa, false, -6, 4245, 212, H::ThreeAbove, 80},      // 6  F3
    {La, false, -4, 4095, 214, H::TwoHeadOnLower, 80},  // 7  A3
    {Si, false, -3, 3990, 215, H::OneAbove, 80},        // 8  B3
    {Re, false, -1, 4035, 223, H::Plain, -100},         // 9  D4
    {Mi, false, 0, 3945, 224, H::Plain, -100},          // 10 E4
    {Fa, false, 1, 3855, 225, H::Plain, -100},          // 11 F4
    {La, false, 3, 3690, 227, H::Plain, -100},          // 12 A4
    {Si, false, 4, 3570, 228, H::Plain, -100},          // 13 B4
    {Re, false, 6, 3410, 230, H::Plain, -100},          // 14 D5
    {Mi, false, 7, 3330, 231, H::Plain, -100},          // 15 E5
    {Fa, false, 8, 3210, 232, H::Plain, -100},          // 16 F5
    {La, false, 10, 3000, 234, H::Through, -100},       // 17 A5
    {Si, false, 11, 2895, 235, H::OneBelow, -100},      // 18 B5
    {Re, false, 13, 2685, 237, H::TwoBelow, -100},      // 19 D6
    {Sol, false, -5, 4155, 213, H::TwoAbove, 80},       // 20 G3
    {Do, false, -2, 4215, 222, H::Through, -100},       // 21 C4
    {Sol, false, 2, 3765, 226, H::Plain, -100},         // 22 G4
    {Do, false, 5, 3510, 229, H::Plain, -100},          // 23 C5
    {Sol, false, 9, 3135, 233, H::Plain, -100},         // 24 G5
    {Do, false, 12, 2790, 236, H::ThroughAndBelow, -100}, // 25 C6
};

// Row 2 is left out of this list, and row 2 is the first level's startRow; the other five red
// landmarks and F3 are in it.
constexpr int kLevel1Hidden[] = {0, 1, 3, 4, 5, 6};

// One entry per level, in the order of the flags Label1 to Label4. Level 1 judges the red
// landmarks only (rows 0-5), and level 2 the landmarks with the black notes (0-19). Levels 3 and 4
// judge rows 6-25, which hold no red row, matching the third subtitle. The chase level has no
// startRow and hides its turn.
constexpr LevelDef kLevels[] = {
    {.kind = LevelKind::Landmarks, .flag = "Label1", .command = "Command_niveau1", .judged = {0, 5},
     .startRow = 2, .hiddenByPlay = kLevel1Hidden},
    {.kind = LevelKind::Walk, .flag = "Label2", .command = "Command_niveau2", .judged = {0, 19}, .startRow = 2},
    {.kind = LevelKind::Random, .flag = "Label3", .command = "Command_niveau3", .judged = {6, 25}, .startRow = 22},
    {.kind = LevelKind::Chase, .flag = "Label4", .command = "Command_niveau4", .judged = {6, 25}, .turnHidden = true},
};

// The walk over the white keys F3 to D6: landmarks by their red rows, the rest by black rows.
constexpr int kWalk[] = {6, 0, 7, 8, 1, 9, 10, 11, 2, 12, 13, 3, 14, 15, 16, 4, 17, 18, 5, 19};

// The seven answer places are indexed by note name, as frenchLayout's loop over kNoteNameCount
// reads them. The first four sit in an upper row from left to right, and the last three sit in a
// lower row from right to left.
constexpr WindowLayout kEnglish{
    .width = 9930,
    .height = 7995,
    .background = {0, 0, 9900, 5550},
    .description = {3945, 360, 2055, 375},
    .description2 = {2520, 1020, 4875, 1245},
    .timeHeading = {600, 360, 2400, 375},
    .time = {2940, 360, 540, 375},
    .livesHeading = {600, 360, 960, 375},
    .livesLefts = {1500, 1800, 2100},
    .livesTop = 360,
    .scoreHeading = {7500, 360, 1080, 375},
    .points = {8640, 360, 720, 375},
    .bestHeading = {6480, 720, 2100, 375},
    .best = {8640, 720, 660, 375},
    .endHeading = {3645, 780, 2655, 495},
    .endVerdict = {3705, 1140, 2535, 435},
    .endResult = {4035, 1560, 1875, 675},
    .answers = {buttonPlace(2280, 5460), buttonPlace(3585, 5460), buttonPlace(4890, 5460), buttonPlace(6180, 5460),
                buttonPlace(5610, 6720), buttonPlace(4230, 6720), buttonPlace(2850, 6720)},
    .play = buttonPlace(8700, 5520),
    .sound = buttonPlace(8700, 6720),
    .back = buttonPlace(60, 6720),
    .metronome = {1380, 6720, 795, 1200},
};

// The French edition moves a few controls to fit its texts.
constexpr WindowLayout frenchLayout()
{
    // withFrenchScoreBar is applied first, so the moves below are made on top of its score bar.
    WindowLayout l = withFrenchScoreBar(kEnglish);
    // Each end label moves down: the heading from 780 to 840, then the verdict and the result by
    // 120 each.
    l.endHeading.top = 840;
    l.endVerdict.top = 1260;
    l.endResult.top = 1680;
    // Every answer moves 120 to the right while keeping its top, for example 2280 to 2400 and 2850
    // to 2970.
    const int answerLefts[kNoteNameCount] = {2400, 3705, 5010, 6300, 5730, 4350, 2970};
    for (int n = 0; n < kNoteNameCount; ++n)
        l.answers[n].left = answerLefts[n];
    // The sound and back buttons drop from 6720 to 6780, and the play button stays where it is.
    l.sound.top = 6780;
    l.back.top = 6780;
    return l;
}

// The won dialog uses the same layout in both editions, and kTreble gives it as {kWon, kWon}.
constexpr DialogLayout kWon{
    .width = 3825, .height = 3405,
    .topLine = "Label3", .top = {428, 300, 3015, 615}, .topPoints = 11.25,
    .question = "Label1", .questionPlace = {368, 1080, 3135, 675}, .questionPoints = 11.25,
    .yes = buttonPlace(600, 1920), .no = buttonPlace(2160, 1920),
};

// The English lost dialog has its top line on Label3 and its question on Label1.
constexpr DialogLayout kLostEnglish{
    .width = 3675, .height = 3135,
    .topLine = "Label3", .top = {360, 240, 3015, 615}, .topPoints = 11.25,
    .question = "Label1", .questionPlace = {300, 1020, 3135, 675}, .questionPoints = 11.25,
    .yes = buttonPlace(525, 1860), .no = buttonPlace(2085, 1860),
};

// In French the labels trade roles: the top line is Label1, taller (855) and wider, and the
// question is Label2.
constexpr DialogLayout kLostFrench{
    .width = 3675, .height = 3135,
    .topLine = "Label1", .top = {330, 300, 3075, 855}, .topPoints = 11.25,
    .question = "Label2", .questionPlace = {240, 1140, 3255, 495}, .questionPoints = 11.25,
    .yes = buttonPlace(457, 1800), .no = buttonPlace(2017, 1800),
};

// The French treble end names a new best before it cheers.
constexpr ChaseParams trebleChase()
{
    // Starts from the shared chase design, so only the French edition's order changes; the English
    // one keeps kChaseDesign's value.
    ChaseParams chase = kChaseDesign;
    chase.verdictBeforeSound[int(Edition::French)] = true;
    return chase;
}

// randomRows and chaseRows repeat the judged range 6-25 of levels 3 and 4, and landmarkRows
// repeats level 1's range 0-5. A change to one of these ranges has to be made in both places.
const ClefTable kTreble{
    .window = window::kTrebleGame,
    .wonDialog = window::kTrebleWon,
    .lostDialog = window::kTrebleLost,
    .staff = {notation::Clef::Treble, {780, 2475, 8265, 2400}, 4095, 93.75},
    .rows = kRows,
    .noteLeft = 4845,
    .levels = kLevels,
    .landmarkNames = {Do, Sol},
    .landmarkRows = {0, 5},
    .walk = kWalk,
    .randomRows = {6, 25},
    .randomTopAgain = 10,
    .chaseRows = {6, 25},
    .startNumero = 9,
    .subtitles = {{"Learning landmarks C and G", "Apprentissage des points de repère Do et Sol"},
                  {"Landmarks C and G (in red) and addition of other notes (in black)",
                   "Points de repère Do et Sol (en rouge) et ajout des autres notes (en noir)"},
                  {"There are no landmarks", "Il n'y a plus de points de repère"}},
    .levelFile = RecordFile::niveauSol,
    .progress = kFourLevelProgress,
    .scoreFile = RecordFile::scoreSol,
    .metronomeMs = 1000,
    .errorSoundFirst = false,
    .levelEnd = LevelEndWindow::Hides,
    .pointsClearedAtEnd = {true, false},
    .wonPoints = nullptr,
    .layout = {kEnglish, frenchLayout()},
    .wonLayout = {kWon, kWon},
    .lostLayout = {kLostEnglish, kLostFrench},
    .chase = trebleChase(),
};

} // namespace

// The table is a namespace-scope constant, so the returned reference stays valid for the whole
// run.
const ClefTable& trebleClef() { return kTreble; }

} // namespace kz::reading
