#pragma once

#include <QPixmap>
#include <QSize>

namespace kz::reading {

// The reading windows' background (`Image3`): a dark band for the title and the score bar above a
// sheet of music paper on which the staff stands.
QPixmap readingBackground(QSize size);

// Where the dark band ends, in pixels from the top of the background.
inline constexpr int kBandHeight = 50;

} // namespace kz::reading
