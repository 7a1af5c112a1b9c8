#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

// The program's own pictures that are not notation: buttons, metronome, chase sprites. Each is
// painted once at the size asked for and shared through the pixmap cache.
namespace kz::artwork {

enum class Swing { Still, Left, Right };

// An answer picture of the reading games: a note name ("C", "Ré", ...) on a key-like button.
QPixmap answerButton(const QString& name, bool pressed, QSize size);
// The game windows' Play, Back and sound buttons.
QPixmap playButton(bool pressed, QSize size);
QPixmap backButton(bool pressed, QSize size);
QPixmap soundButton(bool effectsOn, QSize size);
// The dialogs' Yes and No ("Yes", "No", "Oui", "Non").
QPixmap dialogButton(const QString& text, bool pressed, QSize size);
QPixmap metronome(Swing swing, QSize size);
// The chase's Pacman and the life icon.
QPixmap pacman(bool mouthClosed, QSize size);
QPixmap lifeIcon(QSize size);

} // namespace kz::artwork
