#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>

#include "common/notation.h"

namespace kz::reading {

struct ClefTable;

// The staff picture of a clef's window (`Image_base`): its staff, or its grand staff.
QPixmap staffPictureOf(const ClefTable& clef);

// The reading windows' background (`Image3`): a dark band for the title and the score bar above a
// sheet of music paper on which the staff stands.
QPixmap readingBackground(QSize size);

// Where the dark band ends, in pixels from the top of the background.
inline constexpr int kBandHeight = 50;

// A note drawn as a ghost in `body` colour: the ghost centred on the note's line or space in a
// note frame (kNotePictureTwips square) whose top stands at `topTwips`, over the ledger lines of
// that place across the frame's width. The picture reaches kNoteOverhangPixels above and below
// the frame, so every head is whole and full size. The note pictures are red or black ghosts, the
// chase's targets orange ones.
QPixmap ghostNotePicture(const notation::Staff& staff, int step, int topTwips, const QColor& body);

} // namespace kz::reading
