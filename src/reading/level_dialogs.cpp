/*
 * Builds the dialogs shown when a timed level of a reading game ends: a tool window with two green
 * lines and Yes and No pictures wired to the subclasses' yes() and no(). Each dialog's load()
 * clears its game window and hides it; the won dialog also records the progress, refreshes the
 * board's levels and plays the victory sound, while the lost dialog names the lost level. Yes sets
 * up a level in the game window and unloads the dialog; No goes back to the game (won) or to the
 * board (lost).
 */
#include "reading/level_dialogs.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

#include "common/artwork.h"
#include "common/board_link.h"
#include "common/game_controls.h"
#include "records/records.h"
#include "forms/forms.h"
#include "forms/picture_button.h"
#include "forms/platform.h"
#include "forms/sound.h"
#include "reading/reading_window.h"

namespace kz::reading {
namespace {

constexpr EditionText kWonTop{"You obtained more than 200 points", "Tu as obtenu plus de 200 points"};
constexpr EditionText kWonQuestion{"Do you want to start the next level?", "Veux-tu commencer le niveau supérieur?"};
constexpr EditionText kLostTop{"The first level was not reached.", "Le premier niveau n'a pas été atteint"};
constexpr EditionText kLostQuestion{"Do you want to play again?", "Veux-tu recommencer?"};
// The lost level, named in the lost dialog's top line.
constexpr EditionText kLostLevel[] = {
    {"The first level was not reached!", "Le premier niveau n'a pas été atteint!"},
    {"The second level was not reached!", "Le second niveau n'a pas été atteint!"},
    {"The third level was not reached!", "Le troisième niveau n'a pas été atteint!"},
};
constexpr EditionText kYes{"Yes", "Oui"};
constexpr EditionText kNo{"No", "Non"};

// Bold green Verdana at the given size, centred and wrapping, used for both lines of a dialog.
LabelStyle lineStyle(double points)
{
    return {designFont(QStringLiteral("Verdana"), points, true), QColor(0, 255, 0), std::nullopt, Qt::AlignHCenter,
            true};
}

// level comes from visibleLevel(), so -1 means no level flag is shown; any kind but the chase
// counts as timed.
bool isTimedLevel(const ClefTable& clef, int level)
{
    return level >= 0 && clef.levels[level].kind != LevelKind::Chase;
}

} // namespace

LevelDialog::LevelDialog(Forms& forms, const ClefTable& clef, const QString& name, const DialogLayout& layout,
                         const QString& topText, const QString& questionText)
    : Form(forms, name, layout.width, layout.height), m_clef(clef)
{
    // A frameless layout gets a bare tool window; otherwise a title bar is kept without the usual
    // window buttons.
    setWindowFlags(layout.frameless ? Qt::Tool | Qt::FramelessWindowHint
                                    : Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const Edition e = edition();
    // The top line is kept so LostDialog::load() can replace its text with the lost level.
    m_topLine = makeLabel(this, QString::fromUtf8(layout.topLine), topText, layout.top, lineStyle(layout.topPoints));
    makeLabel(this, QString::fromUtf8(layout.question), questionText, layout.questionPlace,
              lineStyle(layout.questionPoints));
    // The Yes place's size serves the pictures of both buttons.
    const QSize size = pixelSize(layout.yes);
    auto* yesButton = makePictureButton(this, QStringLiteral("Image_oui"), layout.yes,
                                        artwork::dialogButton(kYes.text(e), false, size),
                                        artwork::dialogButton(kYes.text(e), true, size));
    auto* noButton = makePictureButton(this, QStringLiteral("Image_non"), layout.no,
                                       artwork::dialogButton(kNo.text(e), false, size),
                                       artwork::dialogButton(kNo.text(e), true, size));
    connect(yesButton, &PictureButton::clicked, this, [this] { yes(); });
    connect(noButton, &PictureButton::clicked, this, [this] { no(); });
}

void LevelDialog::changeEvent(QEvent* event)
{
    // The base handling runs first; only a change into the minimised state is undone.
    Form::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        showNormal();
        raise();
        activateWindow();
    }
}

ReadingWindow* LevelDialog::game() const
{
    return forms().get<ReadingWindow>(QString::fromUtf8(m_clef.window));
}

void LevelDialog::showGameWith(int level)
{
    // The window is shown even when level is out of range, as after winning the last level, where
    // no set-up runs.
    forms().show(QString::fromUtf8(m_clef.window));
    if (level >= 0 && level < m_clef.levelCount())
        game()->setUpLevel(level);
}

WonDialog::WonDialog(Forms& forms, const ClefTable& clef)
    : LevelDialog(forms, clef, QString::fromUtf8(clef.wonDialog), clef.wonLayout[int(forms.edition())],
                  kWonTop.text(forms.edition()), kWonQuestion.text(forms.edition()))
{
}

// The table is read at [saved - 1][won - 1] only when saved is a level; a zero cell, or a saved
// value outside 1 to the table's size, falls back to won + 1, or to saved when that is higher. For
// example, saved 0 and won 2 give 3; saved 3, won 1 and a zero cell also give 3.
int WonDialog::progress(const ClefTable& clef, int saved, int won)
{
    const bool savedIsLevel = saved >= 1 && saved <= int(clef.progress.size());
    if (savedIsLevel && clef.progress[saved - 1][won - 1] != 0)
        return clef.progress[saved - 1][won - 1];
    // No cell: the level after the won one, or the saved level where it is a level and higher.
    return std::max(won + 1, savedIsLevel ? saved : 0);
}

void WonDialog::load()
{
    ReadingWindow* window = game();
    window->clearForDialog();
    if (clef().wonPoints)
        window->pointsDisplay()->setText(QString::fromUtf8(clef().wonPoints));
    // The progress is written before the board's levels are refreshed and before the window hides.
    enregistrer_niveau();
    refreshBoardLevels(forms());
    if (window->effectsOn())
        forms().sound().play(SoundNumber::son_victoire);
    window->hide();
}

void WonDialog::enregistrer_niveau()
{
    const int level = game()->visibleLevel();
    if (!isTimedLevel(clef(), level))
        return; // only a timed level opens this dialog; anything else changes no progress
    const QString file = QString::fromUtf8(clef().levelFile);
    Records& records = forms().records();
    const int saved = records.lire_nombre(file, kDefaultLevel);
    // visibleLevel() counts from 0 while progress() takes the won level from 1, hence level + 1;
    // kDefaultLevel and the table's row count are passed as the bounds of the write.
    records.writeIfHigher(file, progress(clef(), saved, level + 1), {kDefaultLevel, qint64(clef().progress.size())});
}

void WonDialog::yes()
{
    // The game is re-enabled in case its level's end disabled it, and the dialog unloads itself
    // last.
    const int level = game()->visibleLevel();
    if (level >= 0)
        showGameWith(level + 1);
    game()->setEnabled(true);
    forms().unload(objectName());
}

void WonDialog::no()
{
    forms().unload(objectName());
    forms().show(QString::fromUtf8(clef().window));
    // A game that disabled itself as its level ended takes input again.
    game()->setEnabled(true);
}

LostDialog::LostDialog(Forms& forms, const ClefTable& clef)
    : LevelDialog(forms, clef, QString::fromUtf8(clef.lostDialog), clef.lostLayout[int(forms.edition())],
                  kLostTop.text(forms.edition()), kLostQuestion.text(forms.edition()))
{
}

void LostDialog::load()
{
    ReadingWindow* window = game();
    window->clearForDialog();
    const int level = window->visibleLevel();
    // A timed level at index 1 shows kLostLevel[1]; a chase level or an index past the table's
    // three entries keeps kLostTop.
    if (isTimedLevel(clef(), level) && level < int(std::size(kLostLevel)))
        topLine()->setText(kLostLevel[level].text(edition()));
    window->hide();
}

void LostDialog::yes()
{
    // Unlike the won dialog, Yes sets up the same level again.
    const int level = game()->visibleLevel();
    if (level >= 0)
        showGameWith(level);
    game()->setEnabled(true);
    forms().unload(objectName());
}

void LostDialog::no()
{
    // As every way back: the game window goes first, then the dialog, then the board shows.
    returnToBoard(forms(), {QString::fromUtf8(clef().window), objectName()}, false);
}

} // namespace kz::reading
