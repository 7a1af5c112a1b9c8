#pragma once

#include <QPixmap>
#include <QSize>

#include "board/board_layout.h"

// The main board's own pictures, each painted once at the size asked for and shared through the
// pixmap cache.
namespace kz::board {

// The background that frames the panels (`Image3`).
QPixmap backgroundPicture(QSize size);
// A picture button's normal or pressed look.
QPixmap buttonPicture(ButtonPicture picture, bool pressed, QSize size);

} // namespace kz::board
