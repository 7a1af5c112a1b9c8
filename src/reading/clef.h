#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <optional>
#include <span>

#include "common/artwork.h"
#include "common/edition_text.h"
#include "common/notation.h"
#include "forms/edition.h"
#include "forms/geometry.h"

// The values by which one reading game differs from another. The engine reads them; each clef
// (treble, bass, grand staff) is one table of them.
namespace kz::reading {

enum class NoteName { Do, Re, Mi, Fa, Sol, La, Si };
inline constexpr int kNoteNameCount = 7;

// The chase's ghost pictures, by the ledger lines they carry.
enum class Holder {
    None,      // a landmark row: never a chase target
    Plain,     // Image_pacman10: no ledger line
    Through,   // image_pacman2: one line through the head
    ThroughAndBelow, // Image_pacman3
    ThreeAbove,      // Image_pacman4: three lines, the head on the lowest
    OneBelow,        // Image_pacman5
    TwoBelow,        // Image_pacman6
    TwoHeadOnLower,  // image_pacman7
    OneAbove,        // image_pacman8
    TwoAbove,        // image_pacman9
};

// One row of `table_notes`: one note picture of the window.
struct NoteRow {
    NoteName name;
    bool landmark;    // drawn red
    int step;         // its place on the staff (0 the bottom line)
    int top;          // twips; the picture's frame, fixed for the window's life
    int sound;        // son_note
    Holder holder;    // the ghost's picture when the row is the chase's target
    int pacmanOffset; // twips from the ghost's Top to Pacman's
    bool upper = false; // on a grand staff's upper staff
};

struct RowRange {
    int first = 0;
    int last = -1;
    constexpr bool contains(int row) const { return row >= first && row <= last; }
    constexpr int count() const { return last - first + 1; }
};

// How a level puts up its next note: `recommence1` .. `recommence4`.
enum class LevelKind { Landmarks, Walk, Random, Chase };
inline constexpr int kLevelKindCount = 4;

// One level of a game, in the order its flags are tested.
struct LevelDef {
    LevelKind kind;
    const char* flag;    // drapeau_niveau: the label whose visibility marks the level
    const char* command; // its set-up
    RowRange judged;     // the rows its answers look at
    int startRow = -1;   // the note Play shows before the first turn (static levels)
    std::span<const int> hiddenByPlay = {}; // the rows Play hides first; empty: every row
    bool turnHidden = false; // its turn button `recommenceN` is disabled and invisible
    bool turnNeedsANote = false; // its turn puts up no note when none is on the staff
};

// The place of a picture button: the answers, Play, sound and Back, and the dialogs' Yes and No
// are all of one size.
constexpr TwipsRect buttonPlace(int left, int top) { return {left, top, 1200, 1185}; }

// Where the window's controls stand, in one edition.
struct WindowLayout {
    int width;
    int height;
    TwipsRect background;   // Image3
    TwipsRect description;  // Label_description
    TwipsRect description2; // Label_description2
    TwipsRect timeHeading;  // Label_titre_temps_restant
    TwipsRect time;         // Text_temps
    TwipsRect livesHeading; // Label_text_vies
    int livesLefts[3];      // Image_vie1 .. Image_vie3
    int livesTop;
    TwipsRect scoreHeading; // Label7
    TwipsRect points;       // Text_points
    TwipsRect bestHeading;  // Label_titre_best_score
    TwipsRect best;         // Label_best_score
    TwipsRect endHeading;   // Label_fin_du_jeu
    TwipsRect endVerdict;   // Label_fin_du_jeu_score
    TwipsRect endResult;    // Label_resultat_score
    TwipsRect answers[kNoteNameCount]; // Image_do .. Image_si, by note name
    TwipsRect play;         // Image_recommencer
    TwipsRect sound;        // Image_son
    TwipsRect back;         // Image_retour
    TwipsRect metronome;    // Metronome_stop
};

// The French score bar fits its longer headings: the time and lives headings wider, what follows
// them further right, the best score's heading wider to the left, the points and best score
// further right. Each keeps its Top.
constexpr WindowLayout withFrenchScoreBar(WindowLayout l)
{
    l.timeHeading.width = 2340;
    l.time.left = 2820;
    l.livesHeading.width = 840;
    l.livesLefts[0] = 1320;
    l.livesLefts[1] = 1620;
    l.livesLefts[2] = 1920;
    l.points.left = 8700;
    l.points.width = 660;
    l.bestHeading.left = 6120;
    l.bestHeading.width = 2460;
    l.best.left = 8700;
    return l;
}

// A level-won or level-lost dialog, in one edition.
struct DialogLayout {
    int width;
    int height;
    const char* topLine; // the control's name
    TwipsRect top;
    double topPoints;
    const char* question;
    TwipsRect questionPlace;
    double questionPoints;
    TwipsRect yes;
    TwipsRect no;
    bool frameless = false; // no border and no title bar
};

// The chase's speed-up: the step's interval once the hidden clock reads this value.
struct SpeedUp {
    int clock;
    int intervalMs;
};

// The chase level (`niveau_pacman`): the note rides in from the right on a ghost and Pacman runs
// after it, faster. Places are twips; the left reference is the staff's Left.
struct ChaseParams {
    int startLeft;      // Image_pacman10's Left: where every chase turn and re-show puts the ghost
    int setUpLeft;      // the ghost's Left after the chase set-up
    int pacmanBehind;   // Pacman's start, right of the ghost
    int ghostStep;      // twips to the left per step
    int pacmanStep;
    int endMargin;      // Pacman arrives once it is left of the left reference + this
    int vanishMargin;   // the ghost vanishes once it is left of the left reference + this
    int missPoints;     // for a note not named in time
    const char* clock;  // the hidden clock at the set-up
    int stepMs;         // Timer_pacman at the set-up
    int mouthMs;        // Timer_image_pacman
    std::span<const SpeedUp> speedUps;
    bool verdictBeforeSound[2]; // by edition: a new best's caption is set before its cheer
    int designStepMs = 0;       // Timer_pacman as the window is created
    std::optional<int> pacmanDesignTop = std::nullopt; // Pacman's Top as the window is created; else the staff's
};

inline constexpr SpeedUp kChaseSpeedUps[] = {{970, 450}, {940, 400}, {910, 350}, {880, 300}, {850, 250},
                                             {820, 200}, {790, 150}, {760, 100}, {730, 50}};

// The chase as every reading game runs it; a clef changes what differs.
inline constexpr ChaseParams kChaseDesign{
    .startLeft = 7740,
    .setUpLeft = 8000,
    .pacmanBehind = 1200,
    .ghostStep = 400,
    .pacmanStep = 460,
    .endMargin = 500,
    .vanishMargin = 1200,
    .missPoints = -3,
    .clock = "1000",
    .stepMs = 500,
    .mouthMs = 200,
    .speedUps = kChaseSpeedUps,
    .verdictBeforeSound = {false, false},
};

// The level a won dialog writes into the level file: one row per saved level (from 1), one column
// per won timed level (from 1), 0 where the table has no cell.
using ProgressRow = std::array<int, 3>;
inline constexpr ProgressRow kFourLevelProgress[] = {{2, 2, 2}, {2, 3, 0}, {3, 3, 4}, {4, 4, 4}};

// What the window does as a timed level ends, before its dialog opens (the dialog hides it).
enum class LevelEndWindow {
    Hides,      // it hides itself
    StaysShown, // it stays as it is
    Disables,   // it takes no input until a dialog shows it again
};

struct ClefTable {
    const char* window;
    const char* wonDialog;
    const char* lostDialog;

    notation::Staff staff; // Image_base; the staff of every row not on an upper staff
    std::span<const NoteRow> rows;
    int noteLeft; // every note picture's Left
    std::span<const LevelDef> levels;

    // Level 1: the landmark names judged, the landmark rows and their draw.
    NoteName landmarkNames[2];
    RowRange landmarkRows;
    // Level 2: the row of each step of the walk, from step 1.
    std::span<const int> walk;
    // Level 3: the rows drawn, and the row shown when the top row is drawn again.
    RowRange randomRows;
    int randomTopAgain;
    // The chase's targets.
    RowRange chaseRows;

    int startNumero; // numero_note set by Play in the static levels
    EditionText subtitles[3];
    const char* levelFile;
    std::span<const ProgressRow> progress;
    const char* scoreFile;
    int metronomeMs;

    bool errorSoundFirst;          // a wrong answer sounds before it takes the points
    LevelEndWindow levelEnd;
    bool pointsClearedAtEnd[2];    // by edition: the countdown's end writes "0" into the points
    const char* wonPoints;         // what the won dialog writes into the points, or null

    WindowLayout layout[2];        // by edition
    DialogLayout wonLayout[2];
    DialogLayout lostLayout[2];
    ChaseParams chase = kChaseDesign;

    // A grand staff: its treble staff over `staff`, joined by a brace, in Image_base's place.
    std::optional<notation::Staff> upperStaff = std::nullopt;
    int numeroOfTarget = 1;        // numero_note less the chase target's row
    bool subtitleLine = true;      // the window has its level subtitle, Label_description2
    EditionText designTitle{"", ""}; // Label_description as the window is created
    QColor titleInk{0, 255, 0};    // Label_description's text
    artwork::AnswerKey answerKey = artwork::AnswerKey::Ivory; // the answer pictures' look

    const WindowLayout& layoutIn(Edition e) const { return layout[int(e)]; }
    const notation::Staff& staffOf(int row) const { return rows[row].upper ? *upperStaff : staff; }
    int levelCount() const { return int(levels.size()); }
};

const ClefTable& trebleClef();
const ClefTable& bassClef();
const ClefTable& grandStaff();

} // namespace kz::reading
