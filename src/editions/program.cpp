#include "editions/program.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "board/form_tableau.h"
#include "common/program_identity.h"
#include "common/window_names.h"
#include "forms/platform.h"
#include "forms/session_end.h"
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

int Program::run()
{
    const EndingSignals endingSignals([this] { shutDown(); });
    // Qt ends the program with exit() on the UI thread when the display goes. Another thread's
    // exit() may not touch the UI thread's saves, which that thread may be making: it names them.
    const ExitHook displayLost(
        [this] {
            if (!finish())
                endNow(EXIT_FAILURE);
        },
        [this] {
            m_records.reportLostSaves();
            endNow(EXIT_FAILURE);
        });
    start();
    const int code = QCoreApplication::exec();
    if (!finish())
        endNow(code);
    return code;
}

void Program::shutDown()
{
    const QString board = QString::fromLatin1(window::kBoard);
    if (m_forms.isLoaded(board))
        m_forms.get<Form_tableau>(board)->shutDown();
    else
        QCoreApplication::quit();
}

bool Program::finish()
{
    m_records.finishSaves();
    return m_sound.shutDown();
}

void Program::endNow(int code)
{
    // Every record is on disk by now. A sound thread still held by a sound server that does not
    // answer would keep the process alive, with no window left, until the server gives up.
    std::fflush(nullptr);
    std::_Exit(code);
}

int runProgram(int argc, char** argv, Edition edition, const std::function<void(Program&)>& beforeStart)
{
    letFileSizeLimitFailWrites();
    QApplication app(argc, argv);
    useUtf8CharacterSet();
    app.setApplicationName(QString::fromUtf8(editionTitle(edition)));
    app.setQuitOnLastWindowClosed(false); // only the board's shut-down ends the program
    installFonts();
    Program program(edition);
    if (beforeStart)
        beforeStart(program);
    return program.run();
}

} // namespace kz
