/*
 * Runs one clef's note-reading game: ghost-note pictures over a staff, one answer picture per note
 * name, a score bar, and hidden commands and timers that carry the game's flow. A level command
 * shows that level's hidden flag and resets the score bar; the play button then shows the start
 * note and fires the turn command of the level's kind, which starts the timers and moves to a new
 * note. Each answer picture fires the hidden answer button of the shown level's kind, which judges
 * the name against the current notes. The one-second countdown ends the level, handing chase
 * levels to Chase and opening the won or lost dialog for the others.
 */
#include "reading/reading_window.h"

#include <QLabel>

#include "common/artwork.h"
#include "common/board_link.h"
#include "common/caption_number.h"
#include "common/game_controls.h"
#include "common/metronome.h"
#include "common/notation.h"
#include "records/records.h"
#include "common/score_bar.h"
#include "common/sound_toggle.h"
#include "forms/flags.h"
#include "forms/forms.h"
#include "forms/hidden_command.h"
#include "forms/picture_button.h"
#include "forms/platform.h"
#include "forms/random.h"
#include "forms/sound.h"
#include "forms/timer.h"
#include "reading/chase.h"
#include "reading/reading_artwork.h"

namespace kz::reading {
namespace {

// The hidden answer buttons, by note name, then by level kind (landmarks, walk, random, chase).
constexpr const char* kAnswerButtons[kNoteNameCount][kLevelKindCount] = {
    {"NoteDo", "note_do_N2", "Note_do_n3", "note_do_n4"},
    {"NoteRé", "Note_ré_n2", "note_ré_n3", "note_ré_n4"},
    {"NoteMi", "note_mi_n2", "note_mi_n3", "note_mi_n4"},
    {"NoteFa", "Note_fa_n2", "note_fa_n3", "note_fa_n4"},
    {"NoteSol", "Note_sol_n2", "note_sol_n3", "note_sol_n4"},
    {"noteLa", "note_la_n2", "note_la_n3", "note_la_n4"},
    {"NoteSi", "note_si_n2", "note_si_n3", "note_si_n4"},
};

struct AnswerPicture {
    const char* name;
    const char* buttonCaption; // the hidden buttons' never-shown caption
    EditionText shown;         // what the picture bears
};

// Ordered like the rows of kAnswerButtons, so index n names the same note in both tables and as
// NoteName(n).
constexpr AnswerPicture kAnswerPictures[kNoteNameCount] = {
    {"Image_do", "Do", {"C", "Do"}},   {"Image_re", "Ré", {"D", "Ré"}},   {"Image_mi", "Mi", {"E", "Mi"}},
    {"Image_fa", "Fa", {"F", "Fa"}},   {"Image_sol", "Sol", {"G", "Sol"}}, {"Image_la", "La", {"A", "La"}},
    {"Image_si", "Si", {"B", "Si"}},
};

constexpr EditionText kLevelTitle{"LEVEL %1", "NIVEAU %1"};
constexpr EditionText kTimeHeading{"TIME REMAINING :", "TEMPS RESTANT :"};
constexpr EditionText kLivesHeading{"LIVES :", "VIES :"};
constexpr EditionText kEndVerdict{"New score", "Nouveau score"};

// Each tick takes one from the time display, so a static level starting at 60 lasts a minute.
constexpr int kCountdownMs = 1000;

// At the end of a static level, points at or above this open the won dialog; at 10 points a right
// answer that takes 20 right answers when no wrong answer costs points.
constexpr int kWonThreshold = 200;
constexpr int kRightPoints = 10;
// Side of each life icon's square place, in twips like the layout's other places.
constexpr int kLifeSide = 480;

LabelStyle clearStyle(double points, bool bold, const QColor& ink, bool wraps = false)
{
    return {designFont(QStringLiteral("Verdana"), points, bold), ink, std::nullopt, Qt::AlignHCenter, wraps};
}

TwipsRect at(int left, int top, int side) { return {left, top, side, side}; }

} // namespace

ReadingWindow::ReadingWindow(Forms& forms, const ClefTable& clef)
    : Form(forms, QString::fromUtf8(clef.window), clef.layoutIn(forms.edition()).width,
           clef.layoutIn(forms.edition()).height),
      m_clef(clef),
      m_layout(clef.layoutIn(forms.edition())),
      m_state(forms.state<ReadingState>(QString::fromUtf8(clef.window)))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    buildPictures();
    buildScoreBar();
    buildButtons();
    buildHiddenControls();
    // Chase is built last because it takes the sound toggle, note pictures, life icons, score
    // labels and chase timers that the build steps above create.
    m_chase = std::make_unique<Chase>(*this, m_clef, m_state, *m_sound,
                                      ChaseControls{m_notes, m_lives, m_time, m_points, m_best, m_endLabels,
                                                    m_chaseStep, m_mouth});
}

ReadingWindow::~ReadingWindow() = default;

void ReadingWindow::buildPictures()
{
    makeImage(this, QStringLiteral("Image3"), m_layout.background, readingBackground(pixelSize(m_layout.background)));
    makeImage(this, QStringLiteral("Image_base"), m_clef.staff.place, staffPictureOf(m_clef));
    for (int row = 0; row < int(m_clef.rows.size()); ++row) {
        const NoteRow& note = m_clef.rows[row];
        // Landmark rows are drawn red, all others black; every note picture starts hidden, and for
        // most levels a note is current by being shown.
        const QColor& body = note.landmark ? kPureRed : kPureBlack;
        QLabel* image = makeNoteImage(this, QStringLiteral("Image_note(%1)").arg(row), m_clef.noteLeft, note.top,
                                      ghostNotePicture(m_clef.staffOf(row), note.step, note.top, body));
        image->hide();
        m_notes.append(image);
    }
}

void ReadingWindow::buildScoreBar()
{
    const Edition e = edition();
    m_description = makeLabel(this, QStringLiteral("Label_description"), m_clef.designTitle.text(e),
                              m_layout.description, clearStyle(11.25, true, m_clef.titleInk));
    // The second title line exists only when the clef table asks for it; setSubtitle() skips it
    // otherwise.
    if (m_clef.subtitleLine)
        m_description2 = makeLabel(this, QStringLiteral("Label_description2"), {}, m_layout.description2,
                                   clearStyle(11.25, true, kPureBlue, true));
    m_timeHeading = makeLabel(this, QStringLiteral("Label_titre_temps_restant"), kTimeHeading.text(e),
                              m_layout.timeHeading, scoreStyle());
    m_time = makeLabel(this, QStringLiteral("Text_temps"), QStringLiteral("60"), m_layout.time,
                       clearStyle(12, true, kPureRed));
    m_livesHeading = makeLabel(this, QStringLiteral("Label_text_vies"), kLivesHeading.text(e), m_layout.livesHeading,
                               scoreStyle());
    // Three life icons share one top at the layout's three lefts; only chase set-ups show them.
    for (int i = 0; i < 3; ++i) {
        const TwipsRect place = at(m_layout.livesLefts[i], m_layout.livesTop, kLifeSide);
        m_lives.append(makeImage(this, QStringLiteral("Image_vie%1").arg(i + 1), place,
                                 artwork::lifeIcon(pixelSize(place))));
    }
    makeLabel(this, QStringLiteral("Label7"), QStringLiteral("SCORE :"), m_layout.scoreHeading,
              scoreStyle(true, Qt::AlignRight));
    m_points = makeLabel(this, QStringLiteral("Text_points"), QStringLiteral("0"), m_layout.points, scoreStyle());
    m_bestHeading = makeLabel(this, QStringLiteral("Label_titre_best_score"), kBestScoreHeading.text(e),
                              m_layout.bestHeading, scoreStyle(true, Qt::AlignRight));
    m_best = makeLabel(this, QStringLiteral("Label_best_score"), QStringLiteral("0"), m_layout.best, scoreStyle());
    // These end-of-game labels are hidden by both set-ups and handed to Chase.
    m_endLabels = {
        makeLabel(this, QStringLiteral("Label_fin_du_jeu"), kEndOfGameHeading.text(e), m_layout.endHeading,
                  clearStyle(11.25, true, kPureBlack)),
        makeLabel(this, QStringLiteral("Label_fin_du_jeu_score"), kEndVerdict.text(e), m_layout.endVerdict,
                  clearStyle(11.25, true, kPureBlack)),
        makeLabel(this, QStringLiteral("Label_resultat_score"), QStringLiteral("500"), m_layout.endResult,
                  clearStyle(26.25, false, kPureBlack)),
    };
}

void ReadingWindow::buildButtons()
{
    const Edition e = edition();
    for (int n = 0; n < kNoteNameCount; ++n) {
        const TwipsRect& place = m_layout.answers[n];
        const QString shown = kAnswerPictures[n].shown.text(e);
        auto* picture = makePictureButton(this, QString::fromUtf8(kAnswerPictures[n].name), place,
                                          artwork::answerButton(shown, m_clef.answerKey, false, pixelSize(place)),
                                          artwork::answerButton(shown, m_clef.answerKey, true, pixelSize(place)));
        // Each picture passes its note name to answer(), which ignores it unless the countdown
        // runs.
        connect(picture, &PictureButton::clicked, this, [this, n] { answer(NoteName(n)); });
    }
    // The play button fires the hidden play command, so a click and the command both reach play().
    connect(makePlayButton(this, m_layout.play), &PictureButton::clicked, this, [this] { m_play->setValue(true); });
    connect(makeBackButton(this, m_layout.back), &PictureButton::clicked, this,
            [this] { returnToBoard(forms(), {objectName()}, true); });
    m_sound = std::make_unique<SoundToggle>(this, m_layout.sound, soundSwitchTip(e));
    m_metronome = std::make_unique<Metronome>(this, m_layout.metronome, m_state.balancier_droite);
}

void ReadingWindow::buildHiddenControls()
{
    // The level flags lie below the window's visible area.
    for (int level = 0; level < m_clef.levelCount(); ++level) {
        // One flag per level; the one shown marks the level in play and is read back by
        // visibleLevel().
        auto* flag = new QLabel(this);
        flag->setObjectName(QString::fromUtf8(m_clef.levels[level].flag));
        placeTwips(flag, {0, m_layout.height + 120, 600, 255});
        flag->hide();
        m_flags.append(flag);
    }

    m_play = addCommand(QStringLiteral("Command_recommencer"), QStringLiteral("Re&commencer"));
    m_play->setAction([this] { play(); });
    for (int level = 0; level < m_clef.levelCount(); ++level) {
        HiddenCommand* command = addCommand(QString::fromUtf8(m_clef.levels[level].command),
                                            QStringLiteral("niveau%1").arg(level + 1));
        command->setEnabled(false);
        const bool chase = m_clef.levels[level].kind == LevelKind::Chase;
        // Whether a level runs the chase or the static set-up is decided once here from its kind.
        command->setAction([this, level, chase] { chase ? setUpChase(level) : setUpStaticLevel(level); });
        m_levelCommands.append(command);
    }

    // Turns and answer buttons are indexed by level kind, answer buttons at kind × kNoteNameCount
    // + note name; entries for kinds with no level in this clef stay null, and answer() only asks
    // for the kind of a shown level.
    m_turns.resize(kLevelKindCount);
    m_answerButtons.resize(kLevelKindCount * kNoteNameCount);
    for (int k = 0; k < kLevelKindCount; ++k) {
        const auto kind = LevelKind(k);
        const LevelDef* level = levelOfKind(kind);
        if (!level)
            continue;
        const QString turnName = QStringLiteral("recommence%1").arg(k + 1);
        HiddenCommand* turn = addCommand(turnName, turnName);
        // A level marked turnHidden gets its turn command disabled and hidden.
        if (level->turnHidden) {
            turn->setEnabled(false);
            turn->setVisible(false);
        }
        switch (kind) {
        case LevelKind::Landmarks: turn->setAction([this] { turnLandmarks(); }); break;
        case LevelKind::Walk: turn->setAction([this] { turnWalk(); }); break;
        case LevelKind::Random: turn->setAction([this] { turnRandom(); }); break;
        // The chase turn starts all four timers and leaves the move to Chase.
        case LevelKind::Chase: turn->setAction([this] { startTimers(true); m_chase->turn(); }); break;
        }
        m_turns[k] = turn;
        for (int n = 0; n < kNoteNameCount; ++n) {
            HiddenCommand* button = addCommand(QString::fromUtf8(kAnswerButtons[n][k]),
                                               QString::fromUtf8(kAnswerPictures[n].buttonCaption));
            button->setVisible(false);
            // level points into the clef's level list, so the judging uses that level's judged
            // rows.
            button->setAction([this, level, n] { judge(*level, NoteName(n)); });
            m_answerButtons[k * kNoteNameCount + n] = button;
        }
    }

    m_metronomeTimer = addTimer(QStringLiteral("Timer_kadenzola"), m_clef.metronomeMs);
    m_countdown = addTimer(QStringLiteral("Timer_temps"), kCountdownMs);
    m_chaseStep = addTimer(QStringLiteral("Timer_pacman"), m_clef.chase.designStepMs);
    m_mouth = addTimer(QStringLiteral("Timer_image_pacman"), m_clef.chase.mouthMs);
    // Only the metronome and the countdown are connected here; the two chase timers go to Chase.
    connect(m_metronomeTimer, &Timer::tick, this, [this] { m_metronome->swing(); });
    connect(m_countdown, &Timer::tick, this, [this] { countdownTick(); });
}

// Returns the first level of the kind, or null when the clef has none; the turn and answer
// commands are only built for kinds found here.
const LevelDef* ReadingWindow::levelOfKind(LevelKind kind) const
{
    for (const LevelDef& level : m_clef.levels) {
        if (level.kind == kind)
            return &level;
    }
    return nullptr;
}

HiddenCommand* ReadingWindow::answerButton(LevelKind kind, NoteName name) const
{
    return m_answerButtons[int(kind) * kNoteNameCount + int(name)];
}

// Both set-ups hide every flag before showing one, so at most one is shown; -1 means no level has
// been set up.
int ReadingWindow::visibleLevel() const
{
    for (int level = 0; level < m_flags.size(); ++level) {
        if (ownVisible(m_flags[level]))
            return level;
    }
    return -1;
}

void ReadingWindow::setUpLevel(int level) { m_levelCommands[level]->setValue(true); }

bool ReadingWindow::effectsOn() const { return m_sound->effectsOn(); }

// Used by the won and lost dialogs before they hide the window: notes hidden, all four timers
// stopped, chase sprites hidden.
void ReadingWindow::clearForDialog()
{
    for (QLabel* note : std::as_const(m_notes))
        note->hide();
    stopTimers();
    m_chase->hideSprites();
}

// Chase levels mark a current note by enabling its picture; other levels by showing it.
bool ReadingWindow::isCurrent(int row, LevelKind kind) const
{
    return kind == LevelKind::Chase ? ownEnabled(m_notes[row]) : ownVisible(m_notes[row]);
}

int ReadingWindow::firstVisible(const RowRange& rows) const
{
    for (int row = rows.first; row <= rows.last; ++row) {
        if (ownVisible(m_notes[row]))
            return row;
    }
    return -1;
}

// Hides the first shown note in the range and returns its row, or -1 when none is shown.
int ReadingWindow::takeCurrent(const RowRange& rows)
{
    const int current = firstVisible(rows);
    if (current >= 0)
        m_notes[current]->hide();
    return current;
}

// The note pictures are left as they are; play() hides them before the first turn.
void ReadingWindow::setUpStaticLevel(int level)
{
    const Edition e = edition();
    m_time->setText(QStringLiteral("60"));
    for (QLabel* f : std::as_const(m_flags))
        f->hide();
    for (QLabel* end : std::as_const(m_endLabels))
        end->hide();
    m_description->setText(kLevelTitle.text(e).arg(level + 1));
    setSubtitle(m_clef.subtitles[level].text(e));
    m_points->setText(QStringLiteral("0"));
    flag(level)->show();
    unsetCursor();
    m_timeHeading->show();
    m_time->show();
    m_livesHeading->hide();
    for (QLabel* life : std::as_const(m_lives))
        life->hide();
    m_bestHeading->hide();
    m_best->hide();
}

void ReadingWindow::setUpChase(int level)
{
    for (QLabel* f : std::as_const(m_flags))
        f->hide();
    m_time->setText(QString::fromUtf8(m_clef.chase.clock));
    // The best score comes from the clef's score file, falling back to kDefaultBestScore.
    m_best->setText(QString::number(forms().records().lire_nombre(QString::fromUtf8(m_clef.scoreFile), kDefaultBestScore)));
    for (QLabel* note : std::as_const(m_notes))
        note->hide();
    m_description->setText(kLevelTitle.text(edition()).arg(level + 1));
    setSubtitle({});
    m_chase->setUp();
    for (QLabel* end : std::as_const(m_endLabels))
        end->hide();
    m_points->setText(QStringLiteral("0"));
    flag(level)->show();
    unsetCursor();
    m_timeHeading->hide();
    m_time->hide();
    m_livesHeading->show();
    for (QLabel* life : std::as_const(m_lives))
        life->show();
    m_bestHeading->show();
    m_best->show();
}

void ReadingWindow::setSubtitle(const QString& text)
{
    if (m_description2)
        m_description2->setText(text);
}

// The order matters: notes are set first, setUpLevel() then resets the display and the pointer,
// and the turn command last starts the timers and moves to a new note.
void ReadingWindow::play()
{
    // The level's set-up puts the default pointer back; the hourglass stays when no level is set.
    setCursor(Qt::WaitCursor);
    const int level = visibleLevel();
    if (level < 0)
        return;
    const LevelDef& def = m_clef.levels[level];
    if (def.kind != LevelKind::Chase) {
        if (def.hiddenByPlay.empty()) {
            for (QLabel* note : std::as_const(m_notes))
                note->hide();
        } else {
            for (int row : def.hiddenByPlay)
                m_notes[row]->hide();
        }
        // The start number and start row give the first turn a note to move from: the walk steps
        // from numero_note, and the other static turns find the start row shown as their current
        // note when it lies in their rows.
        m_state.numero_note = qint16(m_clef.startNumero);
        m_notes[def.startRow]->show();
    }
    setUpLevel(level);
    m_turns[int(def.kind)]->setValue(true);
}

void ReadingWindow::answer(NoteName name)
{
    // Answers count only while a level's countdown runs.
    if (!m_countdown->isEnabled())
        return;
    // Only the shown level's flag passes, so a single hidden answer button fires, of that level's
    // kind.
    for (int level = 0; level < m_flags.size(); ++level) {
        if (ownVisible(m_flags[level]))
            answerButton(m_clef.levels[level].kind, name)->setValue(true);
    }
}

void ReadingWindow::judge(const LevelDef& level, NoteName name)
{
    // In a landmark level any name but the two landmark names is wrong at once, whatever note is
    // shown.
    const bool landmarkName = name == m_clef.landmarkNames[0] || name == m_clef.landmarkNames[1];
    if (level.kind == LevelKind::Landmarks && !landmarkName) {
        wrongAnswer(level.kind);
        return;
    }
    bool right = false;
    bool other = false;
    // Every current note in the judged rows counts: a match sets right, any other current note
    // sets other, and right wins over other. With Do and Mi both current, answering Mi is right;
    // with no current note in the range the click changes nothing.
    for (int row = level.judged.first; row <= level.judged.last; ++row) {
        if (isCurrent(row, level.kind))
            (m_clef.rows[row].name == name ? right : other) = true;
    }
    if (right) {
        addToCaption(m_points, kRightPoints);
        runTurn(level.kind);
    } else if (other) {
        wrongAnswer(level.kind);
    }
}

void ReadingWindow::wrongAnswer(LevelKind kind)
{
    // errorSoundFirst only moves the error sound before or after the penalty and, in a chase, the
    // lost life.
    if (m_clef.errorSoundFirst)
        m_sound->play(SoundNumber::son_erreur);
    addToCaption(m_points, kWrongPoints);
    if (kind == LevelKind::Chase)
        m_chase->perdre_vie();
    if (!m_clef.errorSoundFirst)
        m_sound->play(SoundNumber::son_erreur);
}

void ReadingWindow::runTurn(LevelKind kind) { m_turns[int(kind)]->setValue(true); }

// The metronome and countdown run in every level; the chase's step and mouth timers only when
// chase is true.
void ReadingWindow::startTimers(bool chase)
{
    m_metronomeTimer->setEnabled(true);
    m_chaseStep->setEnabled(chase);
    m_countdown->setEnabled(true);
    m_mouth->setEnabled(chase);
}

void ReadingWindow::stopTimers()
{
    m_metronomeTimer->setEnabled(false);
    m_chaseStep->setEnabled(false);
    m_countdown->setEnabled(false);
    m_mouth->setEnabled(false);
}

void ReadingWindow::showNote(int row) { m_notes[row]->show(); }

void ReadingWindow::turnLandmarks()
{
    startTimers(false);
    const RowRange& rows = m_clef.landmarkRows;
    const int current = takeCurrent(rows);
    // One of the other landmarks, each as likely: the draw skips over the current one.
    const int drawn = rows.first + forms().random().draw(rows.count() - 1, 0);
    // With rows 3 to 6 and row 4 current, drawn 3 shows 3, drawn 4 shows 5 and drawn 5 shows 6, so
    // row 4 is not shown again.
    showNote(current >= 0 && drawn >= current ? drawn + 1 : drawn);
    jouer_note_affichee();
}

void ReadingWindow::turnWalk()
{
    startTimers(false);
    for (int row : m_clef.walk)
        m_notes[row]->hide();
    const int steps = int(m_clef.walk.size());
    // numero_note counts walk positions from 1. In an 8-note walk, a step down from 1 gives 0 and
    // turns back to 2; a step up from 8 gives 9 and turns back to 7.
    int step = m_state.numero_note + (forms().random().draw(2, 1) == 1 ? -1 : 1);
    // The walk turns back at its ends, so the note never stays the same.
    if (step < 1)
        step = 2;
    else if (step > steps)
        step = steps - 1;
    m_state.numero_note = qint16(step);
    showNote(m_clef.walk[step - 1]);
    jouer_note_affichee();
}

void ReadingWindow::turnRandom()
{
    startTimers(false);
    const RowRange& rows = m_clef.randomRows;
    const int current = takeCurrent(rows);
    // When the level needs a shown note and none was current, the turn only replays whatever note
    // is shown, drawing no new one.
    if (current < 0 && levelOfKind(LevelKind::Random)->turnNeedsANote) {
        jouer_note_affichee();
        return;
    }
    const int drawn = forms().random().draw(rows.count(), rows.first);
    // A draw that repeats the current row shows the row after it instead, or randomTopAgain when
    // the current row is the last.
    if (drawn != current)
        showNote(drawn);
    else
        showNote(current == rows.last ? m_clef.randomTopAgain : current + 1);
    jouer_note_affichee();
}

// Plays the sound of the lowest shown row across all rows, and nothing when none is shown.
void ReadingWindow::jouer_note_affichee()
{
    const int row = firstVisible({0, int(m_notes.size()) - 1});
    if (row >= 0)
        m_sound->play(m_clef.rows[row].sound);
}

void ReadingWindow::countdownTick()
{
    m_time->setText(QString::number(wholeCaptionNumber(m_time) - 1));
    // Each speed-up whose clock equals the new time sets the chase step interval; outside a chase
    // the step timer stays off, so only its interval changes.
    for (const SpeedUp& speedUp : m_clef.chase.speedUps) {
        if (wholeCaptionNumber(m_time) == speedUp.clock)
            m_chaseStep->setInterval(speedUp.intervalMs);
    }
    // Compared as text, as the display is: "-1" sorts before "0" and ends the level too.
    if (m_time->text() > QStringLiteral("0"))
        return;
    m_time->setText(QStringLiteral("0"));
    stopTimers();
    const int level = visibleLevel();
    if (level >= 0)
        m_clef.levels[level].kind == LevelKind::Chase ? m_chase->finish() : endStaticLevel();
    // The points are cleared only after the ending has used them, so endStaticLevel() still sees
    // the level's score.
    if (m_clef.pointsClearedAtEnd[int(edition())])
        m_points->setText(QStringLiteral("0"));
}

// levelEnd decides only what happens to the window; the dialog follows from the points alone, 200
// or more opening the won dialog and 190 the lost one.
void ReadingWindow::endStaticLevel()
{
    switch (m_clef.levelEnd) {
    case LevelEndWindow::Hides: hide(); break;
    case LevelEndWindow::StaysShown: break;
    case LevelEndWindow::Disables: setEnabled(false); break;
    }
    const bool won = wholeCaptionNumber(m_points) >= kWonThreshold;
    forms().show(QString::fromUtf8(won ? m_clef.wonDialog : m_clef.lostDialog));
}

} // namespace kz::reading
