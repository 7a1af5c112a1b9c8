#pragma once

#include <QtGlobal>

class QLabel;

// The two ways the games read the number a caption shows. The score steps and the countdown read
// a caption they wrote themselves, strictly; the end of a drag game reads its displays as a record
// is read, leniently.
namespace kz {

// The whole caption as a whole number, blanks around it allowed (" -3 " reads -3); anything else
// ("12x", "") reads 0.
int wholeCaptionNumber(const QLabel* label);

// The number the caption starts with, blanks first allowed ("12x" reads 12); 0 when none comes first.
qint64 leadingCaptionNumber(const QLabel* label);

// Adds `delta` to a caption that holds a whole number, rewriting it as decimal text.
void addToCaption(QLabel* label, int delta);

} // namespace kz
