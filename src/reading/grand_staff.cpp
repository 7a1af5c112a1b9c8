#include "records/records.h"
#include "common/window_names.h"
#include "reading/clef.h"

namespace kz::reading {
namespace {

using enum NoteName;
using H = Holder;

// The grand staff: the bass staff (bottom line G2) below the treble staff (bottom line E4), both
// in Image_base's place, a step 90 twips. Both staves carry G3 to E4, each at its own place.
constexpr TwipsRect kBase{525, 1155, 8700, 4005};
constexpr notation::Staff kBassStaff{notation::Clef::Bass, kBase, 4440, 90};
constexpr notation::Staff kTrebleStaff{notation::Clef::Treble, kBase, 2850, 90};

// Rows 0-18 stand on the bass staff (steps from G2), rows 19-37 on the treble staff (steps from
// E4). No row is a landmark; every row can be the chase's target.
constexpr NoteRow kRows[] = {
    {La, false, -6, 4605, 200, H::ThreeAbove, 80},      // 0  A1
    {Si, false, -5, 4560, 201, H::TwoAbove, 80},        // 1  B1
    {Do, false, -4, 4455, 202, H::TwoHeadOnLower, 80},  // 2  C2
    {Re, false, -3, 4350, 203, H::OneAbove, 80},        // 3  D2
    {Mi, false, -2, 4500, 204, H::Through, -100},       // 4  E2
    {Fa, false, -1, 4395, 205, H::Plain, -100},         // 5  F2
    {Sol, false, 0, 4290, 206, H::Plain, -100},         // 6  G2
    {La, false, 1, 4200, 207, H::Plain, -100},          // 7  A2
    {Si, false, 2, 4110, 208, H::Plain, -100},          // 8  B2
    {Do, false, 3, 4020, 209, H::Plain, -100},          // 9  C3
    {Re, false, 4, 3945, 210, H::Plain, -100},          // 10 D3
    {Mi, false, 5, 3855, 211, H::Plain, -100},          // 11 E3
    {Fa, false, 6, 3765, 212, H::Plain, -100},          // 12 F3
    {Sol, false, 7, 3675, 213, H::Plain, -100},         // 13 G3
    {La, false, 8, 3585, 214, H::Plain, -100},          // 14 A3
    {Si, false, 9, 3495, 215, H::Plain, -100},          // 15 B3
    {Do, false, 10, 3390, 222, H::Through, -100},       // 16 C4
    {Re, false, 11, 3285, 223, H::OneBelow, -100},      // 17 D4
    {Mi, false, 12, 3180, 224, H::ThroughAndBelow, -100}, // 18 E4
    {Sol, false, -5, 2970, 213, H::TwoAbove, 80, true},       // 19 G3
    {La, false, -4, 2865, 214, H::TwoHeadOnLower, 80, true},  // 20 A3
    {Si, false, -3, 2760, 215, H::OneAbove, 80, true},        // 21 B3
    {Do, false, -2, 2910, 222, H::Through, -100, true},       // 22 C4
    {Re, false, -1, 2790, 223, H::Plain, -100, true},         // 23 D4
    {Mi, false, 0, 2700, 224, H::Plain, -100, true},          // 24 E4
    {Fa, false, 1, 2610, 225, H::Plain, -100, true},          // 25 F4
    {Sol, false, 2, 2520, 226, H::Plain, -100, true},         // 26 G4
    {La, false, 3, 2430, 227, H::Plain, -100, true},          // 27 A4
    {Si, false, 4, 2355, 228, H::Plain, -100, true},          // 28 B4
    {Do, false, 5, 2265, 229, H::Plain, -100, true},          // 29 C5
    {Re, false, 6, 2175, 230, H::Plain, -100, true},          // 30 D5
    {Mi, false, 7, 2085, 231, H::Plain, -100, true},          // 31 E5
    {Fa, false, 8, 1980, 232, H::Plain, -100, true},          // 32 F5
    {Sol, false, 9, 1890, 233, H::Plain, -100, true},         // 33 G5
    {La, false, 10, 1815, 234, H::Through, -100, true},       // 34 A5
    {Si, false, 11, 1710, 235, H::OneBelow, -100, true},      // 35 B5
    {Do, false, 12, 1605, 236, H::ThroughAndBelow, -100, true}, // 36 C6
    {Re, false, 13, 1500, 237, H::TwoBelow, -100, true},      // 37 D6
};

constexpr RowRange kAllRows{0, 37};

// Level 1 asks random notes over both staves from treble C4; level 2 is the chase. Both turn
// buttons are out of reach, and the level-1 turn asks nothing when no note is on the staff.
constexpr LevelDef kLevels[] = {
    {.kind = LevelKind::Random, .flag = "Label3", .command = "Command_niveau1", .judged = kAllRows, .startRow = 22,
     .turnHidden = true, .turnNeedsANote = true},
    {.kind = LevelKind::Chase, .flag = "Label4", .command = "Command_niveau2", .judged = kAllRows, .turnHidden = true},
};

// Winning level 1 unlocks level 2, whatever level the file held.
constexpr ProgressRow kTwoLevelProgress[] = {{2, 0, 0}, {2, 0, 0}};

constexpr WindowLayout kEnglish{
    .width = 9930,
    .height = 8040,
    .background = {0, 30, 9900, 5550},
    .description = {3900, 420, 2055, 375},
    .description2 = {}, // no subtitle line
    .timeHeading = {600, 420, 2400, 375},
    .time = {2940, 420, 540, 375},
    .livesHeading = {600, 420, 960, 375},
    .livesLefts = {1500, 1800, 2100},
    .livesTop = 420,
    .scoreHeading = {7440, 420, 1080, 375},
    .points = {8580, 420, 720, 375},
    .bestHeading = {6420, 780, 2100, 375},
    .best = {8580, 780, 660, 375},
    .endHeading = {3645, 840, 2655, 495},
    .endVerdict = {3705, 1200, 2535, 435},
    .endResult = {4035, 1620, 1875, 675},
    .answers = {buttonPlace(2280, 5520), buttonPlace(3585, 5520), buttonPlace(4890, 5520), buttonPlace(6180, 5520),
                buttonPlace(5610, 6780), buttonPlace(4230, 6780), buttonPlace(2850, 6780)},
    .play = buttonPlace(8700, 5580),
    .sound = buttonPlace(8700, 6780),
    .back = buttonPlace(60, 6780),
    .metronome = {1260, 6780, 795, 1200},
};

// The French score bar fits its longer headings; its chase result stands higher.
constexpr WindowLayout frenchLayout()
{
    WindowLayout l = withFrenchScoreBar(kEnglish);
    l.scoreHeading.left = 7500;
    l.endResult.top = 1440;
    return l;
}

constexpr DialogLayout kWonEnglish{
    .width = 3840, .height = 3420,
    .topLine = "Label3", .top = {420, 240, 3015, 615}, .topPoints = 11.25,
    .question = "Label1", .questionPlace = {360, 1020, 3135, 675}, .questionPoints = 11.25,
    .yes = buttonPlace(585, 1860), .no = buttonPlace(2145, 1860),
};

constexpr DialogLayout kWonFrench{
    .width = 3840, .height = 3420,
    .topLine = "Label3", .top = {360, 240, 3015, 615}, .topPoints = 11.25,
    .question = "Label1", .questionPlace = {300, 1020, 3135, 675}, .questionPoints = 11.25,
    .yes = buttonPlace(540, 1980), .no = buttonPlace(2100, 1980),
};

// The lost dialog has no frame at all.
constexpr DialogLayout kLostEnglish{
    .width = 3825, .height = 3150,
    .topLine = "Label3", .top = {360, 180, 3015, 615}, .topPoints = 11.25,
    .question = "Label1", .questionPlace = {300, 960, 3135, 675}, .questionPoints = 11.25,
    .yes = buttonPlace(525, 1800), .no = buttonPlace(2085, 1800),
    .frameless = true,
};

constexpr DialogLayout kLostFrench{
    .width = 3825, .height = 3150,
    .topLine = "Label1", .top = {375, 240, 3075, 855}, .topPoints = 11.25,
    .question = "Label2", .questionPlace = {285, 1080, 3255, 495}, .questionPoints = 11.25,
    .yes = buttonPlace(532, 1680), .no = buttonPlace(2092, 1680),
    .frameless = true,
};

// The chase as designed, but that its step timer is at its first pace from the window's creation
// and Pacman waits low on the window until the first set-up moves it.
constexpr ChaseParams grandStaffChase()
{
    ChaseParams chase = kChaseDesign;
    chase.designStepMs = chase.stepMs;
    chase.pacmanDesignTop = 5820;
    return chase;
}

constexpr ClefTable kGrandStaff{
    .window = window::kGrandStaffGame,
    .wonDialog = window::kGrandStaffWon,
    .lostDialog = window::kGrandStaffLost,
    .staff = kBassStaff,
    .rows = kRows,
    .noteLeft = 4770,
    .levels = kLevels,
    .landmarkNames = {Do, Sol},
    .landmarkRows = {},
    .walk = {},
    .randomRows = kAllRows,
    .randomTopAgain = 0,
    .chaseRows = kAllRows,
    .startNumero = 22,
    .subtitles = {{"", ""}, {"", ""}, {"", ""}},
    .levelFile = RecordFile::niveauSolFa,
    .progress = kTwoLevelProgress,
    .scoreFile = RecordFile::scoreSolFa,
    .metronomeMs = 1000,
    .errorSoundFirst = false,
    .levelEnd = LevelEndWindow::Disables,
    .pointsClearedAtEnd = {false, false},
    .wonPoints = nullptr,
    .layout = {kEnglish, frenchLayout()},
    .wonLayout = {kWonEnglish, kWonFrench},
    .lostLayout = {kLostEnglish, kLostFrench},
    .chase = grandStaffChase(),
    .upperStaff = kTrebleStaff,
    .numeroOfTarget = 0,
    .subtitleLine = false,
    .designTitle = {"Niveau 1", "Niveau 1"},
    .titleInk = QColor(0, 192, 0),
    .answerKey = artwork::AnswerKey::Orange,
};

} // namespace

const ClefTable& grandStaff() { return kGrandStaff; }

} // namespace kz::reading
