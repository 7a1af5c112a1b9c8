#pragma once

#include <QCursor>
#include <QFont>
#include <QString>

class QWidget;

namespace kz {

// Centres a window on its screen: left = (screen width - window width) / 2, top likewise.
void centrer_fenetre(QWidget* window);

// Removes the window's close box; the window then ignores close requests (see Form).
void retirer_fermer(QWidget* window);

// Makes a write past the file-size limit (`ulimit -f`) fail with EFBIG, as a full disk fails one,
// where it would end the program with SIGXFSZ: a save then names the value it could not keep, and
// the sound server's shared memory, which libraries size with ftruncate, falls back to its own.
// Call first thing, before any library writes a file.
void letFileSizeLimitFailWrites();

// Makes the C library's character set UTF-8, as Qt 6 takes it to be, keeping the language of the
// locale; needed after the application object exists, whose start sets the locale from the
// environment. Call before any window shows.
void useUtf8CharacterSet();

// Maps the designed text fonts onto installed ones and loads the embedded music font.
// Returns the music font's family, empty when it could not be loaded.
QString installFonts();

// A text font sized in pixels at 96 dpi, so a text fits its label on every screen.
QFont designFont(const QString& family, double points, bool bold = false);

// The program's own mouse pointer for every clickable control.
QCursor makeCustomPointer();

} // namespace kz
