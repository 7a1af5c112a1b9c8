#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;
class QRectF;

// The program's own pictures that are not notation: buttons, metronome, chase sprites. Each is
// painted once per arguments and size and shared through the pixmap cache, so every control that
// shows it holds the same pixmap. Pictures that are not rectangles have a transparent ground.
namespace kz::artwork {

enum class Swing { Still, Left, Right };

// The look of a reading game's answer pictures: a square ivory key bearing the name in dark ink,
// or a round orange key bearing it in white, like the dialogs' Yes and No.
enum class AnswerKey { Ivory, Orange };

// An answer picture of the reading games: a note name ("C", "Ré", ...) on a key of the given look;
// pressed, the key sinks and darkens.
QPixmap answerButton(const QString& name, AnswerKey key, bool pressed, QSize size);
// The game windows' Play, Back and sound buttons. The sound button has no pressed form: it shows
// a speaker with sound waves while effects are on, a crossed-out speaker while they are off.
QPixmap playButton(bool pressed, QSize size);
QPixmap backButton(bool pressed, QSize size);
QPixmap soundButton(bool effectsOn, QSize size);
// The dialogs' Yes and No ("Yes", "No", "Oui", "Non"): a round orange button bearing the word.
QPixmap dialogButton(const QString& text, bool pressed, QSize size);
// A wooden metronome with its pendulum upright or swung to one side.
QPixmap metronome(Swing swing, QSize size);
// The chase's Pac-Man, running to the left.
QPixmap pacman(bool mouthClosed, QSize size);
// A small Pac-Man for a life left. Life icons stand 20 apart in frames 32 wide, beside a heading
// 25 high: the icon keeps to the strip from 8 to 26 across and 0 to 25 down (scaled with the
// size), so neighbours never overlap and it stands level with the heading.
QPixmap lifeIcon(QSize size);

// The chase ghost's body, looking left where it runs, without ledger lines (the chase's pictures
// draw those beneath it). Other colours give the same body for ghost-shaped note heads.
inline const QColor kGhostOrange{255, 165, 20};
QPixmap ghost(QSize size, const QColor& body = kGhostOrange);
// The same body painted straight into `area` (square, or centred in it), for pictures that place
// a ghost at a size of their own. Its body and outline fill 27.1 of 32 across and 29.1 of 32
// down, centred in the square.
void paintGhost(QPainter& p, const QRectF& area, const QColor& body = kGhostOrange);

} // namespace kz::artwork
