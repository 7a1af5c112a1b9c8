#pragma once

#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QString>

#include "forms/geometry.h"

class QPainter;
class QPainterPath;

// The one painter of music notation: staves with their clef, and where a note picture over them
// puts its head and ledger lines. Glyphs come from the music font; lines are drawn. Every picture
// is painted once at its size and shared.
namespace kz::notation {

enum class Clef { Treble, Bass };

// A five-line staff as its window shows it (a grand staff is two of them, in one place). A pitch's
// place is a step: 0 the bottom line, 1 the space above it, up to 8 the top line; ledger lines
// stand at the even steps outside 0..8.
struct Staff {
    Clef clef = Clef::Treble;
    TwipsRect place;          // the staff picture in its window
    int bottomLineTwips = 0;  // the window's y of the bottom line
    double stepTwips = 0;     // from a line to the next space
};

// The music font's family, loaded once.
QString musicFamily();

// The music font's glyphs that the program draws.
namespace glyph {
inline constexpr char32_t trebleClef = U'\U0001D11E';
inline constexpr char32_t bassClef = U'\U0001D122';
inline constexpr char32_t brace = U'\U0001D114';
inline constexpr char32_t wholeNote = U'\U0001D15D';
inline constexpr char32_t halfNote = U'\U0001D15E';
inline constexpr char32_t blackNoteHead = U'\U0001D158';
inline constexpr char32_t quarterRest = U'\U0001D13D';
inline constexpr char32_t sharp = U'\u266F';
inline constexpr char32_t flat = U'\u266D';
inline constexpr char32_t natural = U'\u266E';
inline constexpr char32_t doubleSharp = U'\U0001D12A';
inline constexpr char32_t doubleFlat = U'\U0001D12B';
inline constexpr char32_t cClef = U'\U0001D121';
inline constexpr char32_t voidNoteHead = U'\U0001D157';
inline constexpr char32_t quarterNote = U'\U0001D15F';
// Flags to stand on a stem: the glyph's origin lies level with its note head's origin, its left
// edge on the stem's left edge; the flag's top is the top of the stem it needs.
inline constexpr char32_t flag8th = U'\U0001D16E';
inline constexpr char32_t flag16th = U'\U0001D16F';
inline constexpr char32_t flag32nd = U'\U0001D170';
inline constexpr char32_t flag64th = U'\U0001D171';
// Rests; the whole and half rests carry their short line.
inline constexpr char32_t wholeRest = U'\U0001D13B';
inline constexpr char32_t halfRest = U'\U0001D13C';
inline constexpr char32_t eighthRest = U'\U0001D13E';
inline constexpr char32_t sixteenthRest = U'\U0001D13F';
inline constexpr char32_t thirtySecondRest = U'\U0001D140';
inline constexpr char32_t sixtyFourthRest = U'\U0001D141';
} // namespace glyph

// A glyph's outline in the music font at `pixelSize`, its origin on the font's baseline.
QPainterPath glyphPath(char32_t codePoint, int pixelSize);

// The staff picture, the size of its place.
QPixmap staffPicture(const Staff& staff);

// A grand staff's picture, the size of its place (both staves share it): the upper staff over the
// lower one, each with its clef, joined by a brace, one opening line and one closing double bar.
QPixmap grandStaffPicture(const Staff& upper, const Staff& lower);

// The side of a note picture's frame.
inline constexpr int kNotePictureTwips = 480;
// A note picture draws past its frame by this many pixels above and below: no staff puts every
// note's frame so that a full-size head stays inside it, and a head keeps its size and its place.
inline constexpr int kNoteOverhangPixels = 6;

// Where a note picture puts its head and ledger lines, in pixels from its frame's top (the picture
// itself starts kNoteOverhangPixels higher). The head is a full staff space tall wherever it
// stands in its frame.
struct NoteLayout {
    double headCentreY = 0;
    double headHalfHeight = 0;
    QList<int> ledgerRows; // the pixel row of each ledger line
};
NoteLayout noteLayout(const Staff& staff, int step, int topTwips);

// Paints a note picture's ledger lines, crisp rows across its whole width of `side` pixels, in
// the frame's coordinates.
void paintLedgerLines(QPainter& p, const NoteLayout& layout, int side);

// The ledger lines a step needs, from the staff outwards (empty inside the staff).
QList<int> ledgerSteps(int step);

// The height of a staff space, in pixels.
double spacePixels(const Staff& staff);

// A glyph of the music font as an outline scaled to `height` pixels, its left edge at `left` and
// its lowest point at `bottom`.
QPainterPath musicGlyph(char32_t codePoint, double height, double left, double bottom);

// The window's pixel row of the line at an even step; lines are one pixel thick and crisp.
int lineRow(const Staff& staff, int step);
// The window's y of a step's centre: a line's middle, or halfway between two lines.
double stepCentreY(const Staff& staff, int step);

} // namespace kz::notation
