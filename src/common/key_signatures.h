#pragma once

#include <QPixmap>
#include <QSize>

// Key signatures as a learner sees them in a book: a treble clef on a five-line staff, then the
// sharps or flats in their standard order and places, black on white.
namespace kz::notation {

// The most sharps or flats a key signature holds.
inline constexpr int kMostAccidentals = 7;

// The signature of `accidentals` sharps (above 0) or flats (below 0); 0 is the clef and staff
// alone. Painted once per signature and size, and shared.
QPixmap keySignaturePicture(int accidentals, QSize size);

} // namespace kz::notation
