#pragma once

#include <QPixmap>
#include <QSize>
#include <array>
#include <span>

#include "common/edition_text.h"
#include "common/rgb.h"
#include "forms/edition.h"
#include "forms/geometry.h"
#include "keysig/drop_zone.h"

// The drag engine lives in this folder beside the key-signature game, its first table; the
// symbols game (src/symbols) builds on it with a table of its own. These are the values by which
// one drag game differs from another: the engine (DragWindow) reads them, and each game is one
// table of them.
namespace kz::drag {

// A name label the learner drags, and the pictures that accept it, tried in order.
struct NameDef {
    const char* name;
    EditionText caption;
    Rgb ink;
    int designLeft;
    int designTop;
    std::array<int, 2> targets; // picture indices; -1 for none
    DropZone zone;
    bool systemInk = false; // its text in the system's window-text colour rather than `ink`
};

// A picture that names are dropped on. Its art is the game's own number (see DragGameTable).
struct PictureDef {
    const char* name;
    int designLeft;
    int designTop;
    int width;
    int height;
    int art;
    bool raisedByClick = true;
};

// Where a name stands when it is at home.
struct Home {
    int name;
    int left;
    int top;
};

// A mode (a category, in the symbols games): a hidden command whose click sets the mode up and
// whose visibility is the mode's flag.
struct ModeDef {
    const char* command;
    const char* caption;
    const char* scoreFile;
    int scatter;                // the scatter Play runs before the set-up
    std::span<const Home> homes; // the names in play, in the order they are placed
    // The set-up shows the mode's names and their pictures, hides every other one, and puts the
    // default pointer back; otherwise it changes no visibility.
    bool setsVisibility = false;
};

// A random scatter of pictures: Left = Int(r x leftRange) + leftLeast, likewise Top.
struct ScatterDef {
    const char* command;
    const char* caption;
    std::span<const int> pictures; // in the order they are placed
    int leftLeast;
    int leftRange;
    int topLeast;
    int topRange;
    bool leftsFirst;  // every Left is drawn before any Top; otherwise Left then Top, picture by picture
    bool showsPlaced; // the scatter then shows what it placed and puts the default pointer back
};

// Where the window's furniture stands, in one edition.
struct DragLayout {
    TwipsRect timeHeading;  // Label_titre_temps_restant
    TwipsRect time;         // Text_temps
    TwipsRect bestHeading;  // Label_titre_best_score
    TwipsRect best;         // Label_best_score
    TwipsRect scoreHeading; // Label7
    TwipsRect points;       // Text_points
    TwipsRect back;         // Image_retour
    TwipsRect play;         // Image_recommencer
    TwipsRect sound;        // Image_son
    TwipsRect metronome;    // Metronome_stop
    TwipsRect endPanel;     // Picture_fin_du_jeu
};

// A thin black label that only decorates the window.
struct Decoration {
    const char* name;
    TwipsRect place;
};

// How the name labels look.
struct NameLook {
    const char* family;
    double points;
    int width;
    int height;
};

struct DragGameTable {
    const char* window;
    int width;
    int height;
    TwipsRect background;  // Image3
    int ruleTop;           // Line1, under the score bar
    int ruleLeft;
    int ruleRight;
    std::array<DragLayout, 2> layout; // by edition

    std::span<const NameDef> names;
    NameLook nameLook;
    std::span<const PictureDef> pictures; // also the order of the end check
    bool picturesShownAtDesign;
    QPixmap (*pictureArt)(int art, QSize size);

    std::span<const ModeDef> modes;       // in the order their flags are tested
    std::span<const ScatterDef> scatters;
    const char* showNamesCommand;         // Play's command that shows every name; null for none
    const char* showNamesCaption;

    int metronomeMs;  // Timer1
    int clockMs;      // Timer2

    // The score bar's two headings stand on white, or straight on the background.
    bool headingsOnWhite = true;
    // A hidden command that leads back to the board as Image_retour does; null for none.
    const char* backCommand = nullptr;
    const char* backCaption = nullptr;
    std::span<const Decoration> decorations = {};

    const DragLayout& layoutIn(Edition e) const { return layout[int(e)]; }
};

} // namespace kz::drag
