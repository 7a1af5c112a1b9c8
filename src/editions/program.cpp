#include "editions/program.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "board/form_tableau.h"
#include "common/audio_output.h"
#include "common/program_identity.h"
#include "common/window_names.h"
#include "forms/platform.h"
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

Program::Program(Edition edition) : m_forms(edition, m_clock, m_random, m_sound, m_records)
{
    registerAllForms(m_forms);
}

void Program::start()
{
    m_records.ensureFolders();
    m_sound.load();
    m_forms.show(QString::fromLatin1(window::kBoard));
}

int runProgram(int argc, char** argv, Edition edition)
{
    requestSoundServerBuffer(); // before QApplication starts any thread
    QApplication app(argc, argv);
    app.setApplicationName(QString::fromUtf8(editionTitle(edition)));
    app.setQuitOnLastWindowClosed(false); // only the board's shut-down ends the program
    installFonts();
    Program program(edition);
    program.start();
    const int code = app.exec();
    program.records().finishSaves();
    // Every record is on disk by now. A sound thread still held by a sound server that does not
    // answer would keep the process alive, with no window left, until the server gives up: the
    // program ends without it.
    if (!program.sound().shutDown()) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

} // namespace kz
