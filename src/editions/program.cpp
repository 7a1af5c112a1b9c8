#include "editions/program.h"

#include <QApplication>

#include "board/form_tableau.h"
#include "common/records.h"
#include "common/sound_player.h"
#include "forms/clock.h"
#include "forms/forms.h"
#include "forms/platform.h"
#include "forms/random.h"
#include "forms/sound.h"
#include "keysig/key_signature_game.h"
#include "reading/reading_games.h"
#include "symbols/symbols_game.h"

namespace kz {

void registerAllForms(Forms& forms)
{
    registerBoard(forms);
    reading::registerReadingGames(forms);
    drag::registerKeySignatureGame(forms);
    symbols::registerSymbolsGame(forms);
}

const char* editionTitle(Edition edition)
{
    return edition == Edition::English ? "Kadenzola Music Theory" : "Kadenzola Solfège";
}

int runProgram(int argc, char** argv, Edition edition)
{
    QApplication app(argc, argv);
    app.setApplicationName(QString::fromUtf8(editionTitle(edition)));
    app.setQuitOnLastWindowClosed(false); // only the board's shut-down ends the program
    installFonts();
    Records records;
    records.ensureFolders();

    RealClock clock;
    RealRandom random;
    SoundPlayer sound;
    sound.load();
    Forms forms(edition, clock, random, sound, records);
    registerAllForms(forms);
    forms.show(QStringLiteral("Form_tableau"));
    return app.exec();
}

} // namespace kz
