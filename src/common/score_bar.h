#pragma once

#include <QColor>

#include "common/game_controls.h"

// What the score bars of every game share: their colours, their labels' look and the cost of a
// wrong answer or a wrong drop.
namespace kz {

inline const QColor kPureRed(255, 0, 0);
inline const QColor kPureBlue(0, 0, 255);
inline const QColor kPureWhite(255, 255, 255);
inline const QColor kPureBlack(0, 0, 0);

inline constexpr int kWrongPoints = -3;

// A score-bar label: red Verdana 11.25 bold, on white or straight on the window's background.
LabelStyle scoreStyle(bool onWhite = true, Qt::Alignment horizontal = Qt::AlignLeft);

} // namespace kz
