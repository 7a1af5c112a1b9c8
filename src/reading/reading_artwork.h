#pragma once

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

// The chase's ghost carrying a note: the ghost's body where the note's head would stand in a
// picture of `sizeTwips` square framed at `topTwips`, over the ledger lines of that place.
QPixmap chaseGhost(const notation::Staff& staff, int step, int topTwips, int sizeTwips);

} // namespace kz::reading
