/*
 * Takes the games back to the main board by its registered name. returnToBoard resets the board's
 * pointer, unloads the windows left, shows the board and, when asked, runs refreshBoardLevels.
 */
#include "common/board_link.h"

#include "common/window_names.h"
#include "forms/form.h"
#include "forms/forms.h"
#include "forms/hidden_command.h"

namespace kz {

void refreshBoardLevels(Forms& forms)
{
    if (Form* board = forms.get(QString::fromLatin1(window::kBoard))) {
        // Setting the hidden command true asks the board for its refresh; a missing board or
        // command leaves nothing done.
        if (auto* refresh = board->control<HiddenCommand>(QString::fromLatin1(window::kBoardRefresh)))
            refresh->setValue(true);
    }
}

void returnToBoard(Forms& forms, const QStringList& windowsLeft, bool refreshLevels)
{
    const QString boardName = QString::fromLatin1(window::kBoard);
    if (Form* board = forms.get(boardName))
        board->unsetCursor();
    for (const QString& window : windowsLeft)
        forms.unload(window);
    forms.show(boardName);
    if (refreshLevels)
        refreshBoardLevels(forms);
}

} // namespace kz
