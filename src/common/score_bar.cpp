/*
 * Builds the score-bar label style; the ground stays empty unless white is asked for.
 */
#include "common/score_bar.h"

#include "forms/platform.h"

namespace kz {

LabelStyle scoreStyle(bool onWhite, Qt::Alignment horizontal)
{
    LabelStyle style{designFont(QStringLiteral("Verdana"), 11.25, true), kPureRed, std::nullopt, horizontal};
    if (onWhite)
        style.ground = kPureWhite;
    return style;
}

} // namespace kz
