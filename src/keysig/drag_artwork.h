#pragma once

#include <QPixmap>
#include <QSize>

namespace kz::drag {

// The drag games' background (`Image3`): a sheet of music paper with a panel on the left where
// the names stand at home, and room on the right where the pictures are scattered.
QPixmap dragBackground(QSize size);

} // namespace kz::drag
