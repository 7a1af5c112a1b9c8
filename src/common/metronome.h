#pragma once

#include <QPixmap>

#include "forms/geometry.h"

class QLabel;
class QWidget;

namespace kz {

// The game windows' metronome `Metronome_stop`, swung by a timer (`animation_metronome`): it
// shows the left swing when the remembered swing is left, the right one otherwise, and flips the
// swing. The swing outlives the window, so it is the window's kept state, handed in.
class Metronome {
public:
    Metronome(QWidget* window, const TwipsRect& place, bool& swingRight);

    void swing();
    QLabel* picture() const { return m_picture; }

private:
    bool& m_swingRight; // balancier_droite
    QLabel* m_picture = nullptr;
    QPixmap m_left;  // Metronome_gauche
    QPixmap m_right; // Metronome_droite, also the design picture
};

} // namespace kz
