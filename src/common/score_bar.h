#pragma once

#include <QColor>

#include "common/edition_text.h"
#include "common/game_controls.h"

// What the score bars of every game share: their colours, their labels' look and the cost of a
// wrong answer or a wrong drop.
namespace kz {

inline const QColor kPureRed(255, 0, 0);
inline const QColor kPureBlue(0, 0, 255);
inline const QColor kPureWhite(255, 255, 255);
inline const QColor kPureBlack(0, 0, 0);

inline constexpr int kWrongPoints = -3;

// The headings every game shows alike: the best score's in the bar, and the end of a game's.
inline constexpr EditionText kBestScoreHeading{"HIGH SCORE :", "MEILLEUR SCORE :"};
inline constexpr EditionText kEndOfGameHeading{"End of the game", "Fin du jeu"};

// A score-bar label: red Verdana 11.25 bold, on white or straight on the window's background.
LabelStyle scoreStyle(bool onWhite = true, Qt::Alignment horizontal = Qt::AlignLeft);

} // namespace kz
