/*
 * Swings the metronome image between two pictures painted once at its place's size, flipping the
 * window's kept swing flag on each swing.
 */
#include "common/metronome.h"

#include <QLabel>

#include "common/artwork.h"
#include "common/game_controls.h"

namespace kz {

Metronome::Metronome(QWidget* window, const TwipsRect& place, bool& swingRight)
    : m_swingRight(swingRight),
      m_left(artwork::metronome(artwork::Swing::Left, pixelSize(place))),
      m_right(artwork::metronome(artwork::Swing::Right, pixelSize(place)))
{
    // Starts on the right picture, whatever the swing flag holds.
    m_picture = makeImage(window, QStringLiteral("Metronome_stop"), place, m_right);
}

void Metronome::swing()
{
    m_picture->setPixmap(m_swingRight ? m_right : m_left);
    m_swingRight = !m_swingRight;
}

} // namespace kz
