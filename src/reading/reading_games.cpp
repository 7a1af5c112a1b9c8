/*
 * Registers, for each of the treble, bass and grand staff tables, a factory for its game window
 * and its won and lost dialogs under the names that table gives.
 */
#include "reading/reading_games.h"

#include "forms/forms.h"
#include "reading/clef.h"
#include "reading/level_dialogs.h"
#include "reading/reading_window.h"

namespace kz::reading {

void registerReadingGames(Forms& forms)
{
    for (const ClefTable* clef : {&trebleClef(), &bassClef(), &grandStaff()}) {
        // Each factory captures the table pointer, so every form it builds gets the table it was
        // registered with.
        forms.registerForm(QString::fromUtf8(clef->window), [clef](Forms& f) { return new ReadingWindow(f, *clef); });
        forms.registerForm(QString::fromUtf8(clef->wonDialog), [clef](Forms& f) { return new WonDialog(f, *clef); });
        forms.registerForm(QString::fromUtf8(clef->lostDialog), [clef](Forms& f) { return new LostDialog(f, *clef); });
    }
}

} // namespace kz::reading
