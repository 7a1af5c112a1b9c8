/*
 * Tests the bass-clef reading game through Qt Test, driving a BassGame or a ChaseOf<BassGame>
 * whose env supplies a clock, a queue of random draws, a sound recorder, loaded forms and score
 * and level files. Each slot builds its own game, launches a level or the chase, queues draws or
 * writes points, advances the clock, and then checks the notes shown, the sounds played, texts,
 * files, dialogs and control geometry. Several data-driven slots run bass and treble games side by
 * side to pin the places where the two clefs behave differently. The helpers below finish a level,
 * click inside a loaded dialog, read a control's rectangle in twips and build either clef's game.
 */
#include <QRegularExpression>
#include <memory>

#include "common/artwork.h"
#include "records/records.h"
#include "forms/geometry.h"
#include "reading_fixture.h"

using namespace kz;
using namespace kz::reading;
using kz::test::BassGame;
using BassChase = kz::test::ChaseOf<BassGame>;
using kz::test::ReadingGame;
using kz::test::TestEnv;
using kz::test::TrebleGame;

namespace {

using enum NoteName;

using kz::test::kStartLeft;
using kz::test::kPacmanStart;
using kz::test::kStepMs;

// Object names of the bass won and lost dialogs, looked up among the env's loaded forms;
// bassDialogsAsDesigned expects the won one for 200 points or more and the lost one below that.
const QString kWon = QStringLiteral("Form_gagner_Fa");
const QString kLost = QStringLiteral("Form_Perdu_Fa");

// Plays a level from Play to its end with the given final points.
void finishLevel(ReadingGame& game, int level, int points)
{
    // The points are written straight into Text_points and the 60000 ms advance runs the level
    // out, so its end dialog opens; in these tests 20 and 150 points lose, while 200, 210 and 230
    // win.
    game.launch(level);
    game.play();
    game.control("Text_points")->setText(QString::number(points));
    game.env.advance(60000);
}

// The dialog must already be loaded under dialogName; the control name is converted from Latin-1
// before lookup.
void clickIn(ReadingGame& game, const QString& dialogName, const char* control)
{
    TestEnv::click(game.env.forms().loaded(dialogName)->control<QWidget>(QString::fromLatin1(control)));
}

QRect rectOf(const QWidget* control)
{
    // Keeps the geometry in twips rather than pixels, so it compares directly with the design
    // rectangles in the data tables.
    const TwipsRect r = twipsRect(control);
    return {r.left, r.top, r.width, r.height};
}

// Both clefs come back behind one ReadingGame pointer, so a data-driven slot can run the same body
// for bass and treble; the edition defaults to English.
std::unique_ptr<ReadingGame> gameOf(bool bass, Edition edition = Edition::English)
{
    if (bass)
        return std::make_unique<BassGame>(edition);
    return std::make_unique<TrebleGame>(edition);
}

} // namespace

// Qt Test runs each private slot as a test case, and a slot with a _data twin runs once per row
// added there, reading the columns through QFETCH.
class ReadingBassTest : public QObject {
    Q_OBJECT

private slots:
    // Each bass level is laid out with its own texts; the French level-1 subtitle says "repères".
    void bassLevelTexts_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("en 1") << Edition::English << 1 << "LEVEL 1" << "Learning landmarks C and F";
        QTest::newRow("en 2") << Edition::English << 2 << "LEVEL 2"
                              << "Landmarks C and F (in red) and addition of other notes (in black)";
        QTest::newRow("en 3") << Edition::English << 3 << "LEVEL 3" << "There are no landmarks";
        QTest::newRow("en 4") << Edition::English << 4 << "LEVEL 4" << "";
        QTest::newRow("fr 1") << Edition::French << 1 << "NIVEAU 1" << "Apprentissage des points de repères Do et Fa";
        QTest::newRow("fr 2") << Edition::French << 2 << "NIVEAU 2"
                              << "Points de repère Do et Fa (en rouge) et ajout des autres notes (en noir)";
        QTest::newRow("fr 3") << Edition::French << 3 << "NIVEAU 3" << "Il n'y a plus de points de repère";
        QTest::newRow("fr 4") << Edition::French << 4 << "NIVEAU 4" << "";
    }
    void bassLevelTexts()
    {
        QFETCH(Edition, edition);
        QFETCH(int, level);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        // Launch alone only lays the level out: no note is shown, the points read 0 and no timer
        // runs until Play.
        BassGame game(edition);
        game.launch(level);
        QVERIFY(game.window()->isVisible());
        QCOMPARE(game.text("Label_description"), title);
        QCOMPARE(game.text("Label_description2"), subtitle);
        QVERIFY(game.shown(QStringLiteral("Label%1").arg(level)));
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));
        QVERIFY(game.visibleNotes().isEmpty());
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // The bass chase set-up reads its best score from scores/fa.txt, never from the treble's file,
    // and takes every one of the 24 notes off the staff.
    void chaseSetUpReadsTheBassBestScore()
    {
        BassGame game;
        // The bass and treble score files get different values, so the label shows which one is
        // read; the treble file is read back at the end to show it was not rewritten.
        game.env.writeFile(RecordFile::scoreFa, "77\r\n");
        game.env.writeFile(RecordFile::scoreSol, "512\r\n");
        game.launch(2);
        // A note is put up first, so the empty check proves that the set-up clears the staff
        // rather than finding it empty.
        game.putNote(23);
        // Setting the hidden Command_niveau4 is what starts the chase set-up here.
        game.command("Command_niveau4")->setValue(true);
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("77"));
        QVERIFY(game.visibleNotes().isEmpty());
        QVERIFY(game.shown("Label4") && game.shown("Label_best_score") && !game.shown("Text_temps"));
        QCOMPARE(game.env.readFile(RecordFile::scoreSol), QByteArray("512\r\n"));
    }

    // Play puts up the bass start note and the first turn moves on from it, sounding the new note.
    void playMovesOnFromTheBassStartNote_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("sound");
        QTest::addColumn<int>("numero");
        // Rows 0-5 are the red landmarks C2, F2, C3, F3, C4 and F4, with C2 sounding 202 and F4
        // sounding 225. In level 2, numero 10 and 12 lie either side of F3's walk position 11, so
        // a low draw steps down to E3 (row 12) and a high one up to G3 (row 13). Levels 1 and 3
        // leave numero at 11.
        QTest::newRow("level 1: C2") << 1 << 0.0 << 0 << 202 << 11;
        QTest::newRow("level 1: the draw of C3 gives F3") << 1 << 0.5 << 3 << 212 << 11;
        QTest::newRow("level 1: F4") << 1 << 0.99 << 5 << 225 << 11;
        QTest::newRow("level 2: down to E3") << 2 << 0.2 << 12 << 211 << 10;
        QTest::newRow("level 2: up to G3") << 2 << 0.7 << 13 << 213 << 12;
        QTest::newRow("level 3: black D2") << 3 << 0.0 << 6 << 203 << 11;
        // Level 3 draws over the 18 rows 6-23. Here 15.5/18 scales to index 15, which is row 21,
        // black F3 and the start note, so the next row, 22 (black C4, sound 222), is shown
        // instead.
        QTest::newRow("level 3: the draw of F3 gives black C4") << 3 << 15.5 / 18 << 22 << 222 << 11;
    }
    void playMovesOnFromTheBassStartNote()
    {
        QFETCH(int, level);
        QFETCH(double, draw);
        QFETCH(int, row);
        QFETCH(int, sound);
        QFETCH(int, numero);
        BassGame game;
        game.launch(level);
        // The draw is queued before play() because Play's first turn consumes it.
        game.env.random().push(draw);
        game.play();
        QCOMPARE(game.visibleNotes(), QList<int>{row});
        QCOMPARE(game.env.sound().played(), QList<int>{sound});
        QCOMPARE(game.state().numero_note, qint16(numero));
        // Both the level timer and the metronome timer, Timer_kadenzola (whose 1041 ms interval is
        // checked below), must run after Play.
        QVERIFY(game.timer("Timer_temps")->isRunning() && game.timer("Timer_kadenzola")->isRunning());
    }

    // From C3, the level-1 draw reaches each of the other five landmarks, and never C3 itself.
    void landmarkDrawReachesTheOtherBassLandmarks()
    {
        BassGame game;
        // Each pass plays again from the level-1 start note C3 (row 2) with the next of five
        // queued draws; the expected list holds every landmark row except 2.
        game.launch(1);
        QList<int> reached;
        for (int draw = 0; draw < 5; ++draw) {
            game.env.random().pushDraw(draw, 5, 0);
            game.play();
            reached.append(game.currentNote());
        }
        QCOMPARE(reached, (QList<int>{0, 1, 3, 4, 5}));
    }

    // The walk climbs the 18 white keys C2 to F4 one step a turn, showing C and F by their red
    // rows and sounding each key, and turns back at the top.
    void walkClimbsTheBassStaff()
    {
        BassGame game;
        game.launch(2);
        game.play();
        // Putting up C2 and setting walk position 1 place the walk at its bottom, and the sounds
        // recorded so far are cleared so that only the 18 turns count.
        game.putNote(0);
        game.state().numero_note = 1;
        game.env.sound().clear();
        QList<int> rows{0};
        for (int step = 2; step <= 19; ++step) {
            // 0.9 is a high draw, asking for a climb on every turn. The 17th turn reaches F4 (row
            // 5, position 18) and the 18th turns back to E4 (row 17), which is why numero ends at
            // 17 and the last sound, 224, repeats E4's.
            game.env.random().push(0.9);
            game.command("recommence2")->setValue(true);
            rows.append(game.currentNote());
        }
        // Red rows fall between black ones in pitch order, so the list interleaves them: C2 0, D2
        // 6, E2 7, F2 1, and so on. The sounds follow pitch, and B3's 215 is followed by C4's 222.
        QCOMPARE(rows, (QList<int>{0, 6, 7, 1, 8, 9, 10, 2, 11, 12, 3, 13, 14, 15, 4, 16, 17, 5, 17}));
        QCOMPARE(game.env.sound().played(),
                 (QList<int>{203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 222, 223, 224, 225, 224}));
        QCOMPARE(game.state().numero_note, qint16(17));
    }

    // One turn from a given note: the walk turns back at its ends; level 3 draws over the black
    // rows 6-23 and never repeats the current note, showing the row after it instead, and after
    // the top row (black F4) the black C4 below it.
    void bassTurnFromAGivenNote_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("step"); // the walk's
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("shown");
        // Position 1 is the walk's bottom, so even a low draw from C2 steps up to D2 (row 6).
        // Position 18 is the top, so a high draw from F4 steps back to E4. Position 8 is C3, and a
        // low draw from there reaches B2 (row 10).
        QTest::newRow("walk: down from C2") << 2 << 0 << 1 << 0.1 << 6;
        QTest::newRow("walk: up from F4") << 2 << 5 << 18 << 0.9 << 17;
        QTest::newRow("walk: down from C3") << 2 << 2 << 8 << 0.1 << 10;
        QTest::newRow("random: another row") << 3 << 21 << 0 << 3.5 / 18 << 9;
        // From row 14 the draw 8.5/18 lands on index 8, which is row 14 itself, so 15 is shown.
        // From row 23 the draw 17.5/18 lands on 23 itself, and with no row above it 22 is shown.
        QTest::newRow("random: the same row") << 3 << 14 << 0 << 8.5 / 18 << 15;
        QTest::newRow("random: the lowest row again") << 3 << 6 << 0 << 0.5 / 18 << 7;
        QTest::newRow("random: the top row again") << 3 << 23 << 0 << 17.5 / 18 << 22;
        QTest::newRow("random: the highest draw") << 3 << 7 << 0 << 17.5 / 18 << 23;
    }
    void bassTurnFromAGivenNote()
    {
        QFETCH(int, level);
        QFETCH(int, current);
        QFETCH(int, step);
        QFETCH(double, draw);
        QFETCH(int, shown);
        BassGame game;
        game.launch(level);
        game.putNote(current);
        // Writing the step column into numero_note sets the walk's position directly, without
        // playing turns up to it.
        game.state().numero_note = qint16(step);
        game.env.random().push(draw);
        // Each level's turn is driven by its own hidden command, recommence2 for level 2 and
        // recommence3 for level 3.
        game.command(QStringLiteral("recommence%1").arg(level))->setValue(true);
        QCOMPARE(game.visibleNotes(), QList<int>{shown});
    }

    // Answers are judged against the bass answer sets of each level.
    void bassAnswerSets_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("row");
        QTest::addColumn<NoteName>("name");
        QTest::addColumn<bool>("right");
        // Level 1 is probed on the red rows, and level 3 probes C and F on the black rows 18 and
        // 21, so every level's answer set is tested both on landmarks and on other notes.
        QTest::newRow("1: red F2, F") << 1 << 1 << Fa << true;
        QTest::newRow("1: red F2, C") << 1 << 1 << Do << false;
        QTest::newRow("1: red F2, G") << 1 << 1 << Sol << false;
        QTest::newRow("1: red C4, C") << 1 << 4 << Do << true;
        QTest::newRow("1: red C4, F") << 1 << 4 << Fa << false;
        QTest::newRow("2: red F3, F") << 2 << 3 << Fa << true;
        QTest::newRow("2: red F3, G") << 2 << 3 << Sol << false;
        QTest::newRow("2: G3, G") << 2 << 13 << Sol << true;
        QTest::newRow("2: D2, D") << 2 << 6 << Re << true;
        QTest::newRow("2: E4, E") << 2 << 17 << Mi << true;
        QTest::newRow("2: B2, B") << 2 << 10 << Si << true;
        QTest::newRow("3: black C2, C") << 3 << 18 << Do << true;
        QTest::newRow("3: black C2, F") << 3 << 18 << Fa << false;
        QTest::newRow("3: black F3, F") << 3 << 21 << Fa << true;
        QTest::newRow("3: A3, A") << 3 << 14 << La << true;
        QTest::newRow("3: A3, B") << 3 << 14 << Si << false;
    }
    void bassAnswerSets()
    {
        QFETCH(int, level);
        QFETCH(int, row);
        QFETCH(NoteName, name);
        QFETCH(bool, right);
        BassGame game;
        game.launch(level);
        game.play();
        game.putNote(row);
        game.env.sound().clear();
        game.answer(name);
        // A right answer scores 10 and moves to another note; a wrong one costs 3, keeps the same
        // note and plays sound 104, the number watched as the wrong-answer sound in later slots.
        QCOMPARE(game.points(), right ? 10 : -3);
        QCOMPARE(game.currentNote() == row, !right);
        QCOMPARE(game.env.sound().played().contains(104), !right);
    }

    // A bass win raises the bass level file, refreshes the board and leaves the treble file alone;
    // a bass loss changes neither.
    void bassWinWritesTheBassLevelFile()
    {
        BassGame game;
        // The bass level file starts at 1 and the treble one at 3, so a rise to 2 and an unchanged
        // 3 show which file the win wrote.
        game.env.writeFile(RecordFile::niveauFa, "1\r\n");
        game.env.writeFile(RecordFile::niveauSol, "3\r\n");
        finishLevel(game, 1, 150);
        QVERIFY(game.env.forms().isLoaded(kLost));
        QCOMPARE(game.env.readFile(RecordFile::niveauFa), QByteArray("1\r\n"));
        // Yes on the lost dialog restarts the same level, so play() goes on without another
        // launch.
        clickIn(game, kLost, "Image_oui");
        game.play();
        game.control("Text_points")->setText(QStringLiteral("200"));
        game.env.advance(60000);
        QVERIFY(game.env.forms().isLoaded(kWon));
        QCOMPARE(game.env.readFile(RecordFile::niveauFa), QByteArray("2\r\n"));
        QCOMPARE(game.env.readFile(RecordFile::niveauSol), QByteArray("3\r\n"));
        // The board counts its refreshes; exactly one shows that the win refreshed it and the
        // earlier loss did not.
        QCOMPARE(game.board()->refreshes, 1);
    }

    // The bass wrong answer sounds before it takes the points; the treble one takes them first.
    void wrongAnswerSoundsBeforeThePointsOnlyInTheBass_data()
    {
        QTest::addColumn<bool>("bass");
        QTest::addColumn<int>("pointsAsItSounds");
        QTest::newRow("bass") << true << 0;
        QTest::newRow("treble") << false << -3;
    }
    void wrongAnswerSoundsBeforeThePointsOnlyInTheBass()
    {
        QFETCH(bool, bass);
        QFETCH(int, pointsAsItSounds);
        auto game = gameOf(bass);
        game->launch(3);
        game->play();
        // 99 matches neither expected value, so it survives only if sound 104 never plays.
        int seen = 99;
        game->env.sound().setWatcher([&](int number) {
            if (number == 104)
                seen = game->points();
        });
        game->answerWrong();
        QCOMPARE(seen, pointsAsItSounds);
        QCOMPARE(game->points(), -3);
    }

    // The bass countdown leaves its window shown and the dialog hides it as the dialog's last
    // step, after the victory sound; the treble countdown hides its window before the dialog.
    void theDialogHidesTheBassWindow_data()
    {
        QTest::addColumn<bool>("bass");
        QTest::newRow("bass") << true;
        QTest::newRow("treble") << false;
    }
    void theDialogHidesTheBassWindow()
    {
        QFETCH(bool, bass);
        auto game = gameOf(bass);
        bool shownAtTheSound = false;
        // Sound 101 plays as the won dialog opens, and the watcher records whether the game window
        // was still showing at that moment.
        game->env.sound().setWatcher([&](int number) {
            if (number == 101)
                shownAtTheSound = game->window()->isVisible();
        });
        finishLevel(*game, 2, 210);
        QVERIFY(game->env.forms().loaded(QString::fromUtf8(game->clef().wonDialog))->isVisible());
        QCOMPARE(shownAtTheSound, bass);
        QVERIFY(!game->window()->isVisible());
    }

    // The bass countdown keeps the final points in both editions; the English treble one clears
    // them.
    void endOfALevelKeepsThePoints_data()
    {
        QTest::addColumn<bool>("bass");
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("points");
        QTest::newRow("bass, English") << true << Edition::English << "150";
        QTest::newRow("bass, French") << true << Edition::French << "150";
        QTest::newRow("treble, English") << false << Edition::English << "0";
    }
    void endOfALevelKeepsThePoints()
    {
        QFETCH(bool, bass);
        QFETCH(Edition, edition);
        QFETCH(QString, points);
        auto game = gameOf(bass, edition);
        // 150 points on level 3 loses; the bass rows expect "150" still in Text_points while the
        // lost dialog is up.
        finishLevel(*game, 3, 150);
        QVERIFY(game->env.forms().isLoaded(QString::fromUtf8(game->clef().lostDialog)));
        QCOMPARE(game->text("Text_points"), points);
    }

    // The bass won dialog writes "2000" into the points; No shows it on the stopped game, and
    // every set-up, by Play or by Yes, brings back "0".
    void wonDialogLeaves2000Points()
    {
        BassGame game;
        finishLevel(game, 1, 230);
        // The won dialog replaces the final 230 with "2000".
        QCOMPARE(game.text("Text_points"), QStringLiteral("2000"));
        clickIn(game, kWon, "Image_non");
        // No leaves the stopped window showing "2000". Play then resets the points to "0", and a
        // second win followed by Yes moves on to level 2, again at "0".
        QVERIFY(game.window()->isVisible());
        QCOMPARE(game.text("Text_points"), QStringLiteral("2000"));
        game.play();
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));

        game.control("Text_points")->setText(QStringLiteral("240"));
        game.env.advance(60000);
        clickIn(game, kWon, "Image_oui");
        QCOMPARE(game.text("Label_description"), QStringLiteral("LEVEL 2"));
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));
    }

    // Yes after level 3 sets the bass chase up, with the best score of the bass file.
    void wonYesAfterLevel3SetsUpTheBassChase()
    {
        BassGame game;
        game.env.writeFile(RecordFile::scoreFa, "64\r\n");
        game.env.writeFile(RecordFile::niveauFa, "3\r\n");
        finishLevel(game, 3, 200);
        // A level-3 win raises the file from 3 to 4, and Yes then unloads the dialog and opens the
        // chase (Label4) instead of a level, reading 64 from the bass score file.
        QCOMPARE(game.env.readFile(RecordFile::niveauFa), QByteArray("4\r\n"));
        clickIn(game, kWon, "Image_oui");
        QVERIFY(!game.env.forms().isLoaded(kWon));
        QVERIFY(game.window()->isVisible());
        QVERIFY(game.shown("Label4"));
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("64"));
    }

    // A bass level lost twice opens its dialog afresh each time, naming the level; No goes back to
    // the board without touching the level file.
    void lostTwiceThenBackToTheBoard()
    {
        BassGame game(Edition::French);
        game.env.writeFile(RecordFile::niveauFa, "2\r\n");
        finishLevel(game, 2, 20);
        // Yes after losing level 2 with 20 points unloads the dialog and shows level 2 again.
        clickIn(game, kLost, "Image_oui");
        QVERIFY(!game.env.forms().isLoaded(kLost));
        QVERIFY(game.window()->isVisible() && game.shown("Label2"));
        // Play has put the points back at 0, so running the clock out loses again and loads a new
        // dialog.
        game.play();
        game.env.advance(60000);
        Form* lost = game.env.forms().loaded(kLost);
        QVERIFY(lost && lost->isVisible());
        QVERIFY(!game.window()->isVisible());
        QCOMPARE(lost->control<QLabel>("Label1")->text(), QStringLiteral("Le second niveau n'a pas été atteint!"));
        QCOMPARE(lost->control<QLabel>("Label2")->text(), QStringLiteral("Veux-tu recommencer?"));
        // The board is hidden first, so the check after No shows that No brings it back while
        // unloading both the game window and the dialog.
        game.board()->hide();
        clickIn(game, kLost, "Image_non");
        QVERIFY(!game.loaded() && !game.env.forms().isLoaded(kLost));
        QVERIFY(game.board()->isVisible());
        QCOMPARE(game.env.readFile(RecordFile::niveauFa), QByteArray("2\r\n"));
    }

    // The bass game has its own sound switch: the treble one does not silence it, and with the
    // bass effects off its notes and its won dialog stay silent whatever the treble switch says.
    void bassSoundToggleIsItsOwn()
    {
        BassGame game;
        // The treble window's sound command is reached through the env, not the bass game, and is
        // set both before and after the bass launch.
        HiddenCommand* trebleSound = game.env.control<HiddenCommand>(TrebleGame::kWindow, QStringLiteral("Command_son"));
        trebleSound->setValue(true);
        game.launch(1);
        // The bass caption stays "Sans &bruitages" and Play sounds its note whatever the treble
        // command holds.
        QCOMPARE(game.command("Command_son")->caption(), QStringLiteral("Sans &bruitages"));
        game.play();
        QCOMPARE(game.env.sound().played().size(), 1);

        trebleSound->setValue(true);
        // Clicking Image_son turns the bass effects off; after it, Play, a wrong answer and a win
        // all stay silent.
        game.click("Image_son");
        game.env.sound().clear();
        game.play();
        game.answerWrong();
        game.control("Text_points")->setText(QStringLiteral("200"));
        game.env.advance(60000);
        QVERIFY(game.env.forms().isLoaded(kWon));
        QVERIFY(game.env.sound().played().isEmpty());
    }

    // The bass metronome swings once every 1041 ms.
    void bassMetronomeTicksEvery1041ms()
    {
        BassGame game;
        game.launch(1);
        game.play();
        QLabel* metronome = game.control("Metronome_stop");
        // The Right swing frame drawn at the label's size is the expected picture up to 1040 ms,
        // and the 1041st millisecond changes it.
        const QImage right = artwork::metronome(artwork::Swing::Right, metronome->size()).toImage();
        game.env.advance(1040);
        QCOMPARE(metronome->pixmap().toImage(), right);
        game.env.advance(1);
        QVERIFY(metronome->pixmap().toImage() != right);
        QCOMPARE(game.timer("Timer_kadenzola")->interval(), 1041);
    }

    // The bass window's hidden commands: level 1's turn button is out of reach like the chase's.
    void bassHiddenCommandsAsDesigned()
    {
        BassGame game;
        // The turn commands for levels 1 and 4 are disabled and hidden, while those for 2 and 3
        // are enabled and shown, matching the levels bassTurnFromAGivenNote drives.
        QVERIFY(!game.command("recommence1")->isEnabled() && !game.command("recommence1")->isVisible());
        QVERIFY(!game.command("recommence4")->isEnabled() && !game.command("recommence4")->isVisible());
        for (const char* turn : {"recommence2", "recommence3"})
            QVERIFY(game.command(turn)->isEnabled() && game.command(turn)->isVisible());
        // The pattern counts the labels named Image_note(n), one for each of the 24 staff rows.
        const auto notes = game.window()->findChildren<QLabel*>(QRegularExpression("^Image_note\\(\\d+\\)$"));
        QCOMPARE(notes.size(), 24);
        // The window size is compared in pixels here, unlike the twips rectangles elsewhere.
        QCOMPARE(game.window()->size(), QSize(663, 532));
        QCOMPARE(game.window()->objectName(), QStringLiteral("Form_lecture_Fa"));
    }

    // The bass window's controls stand at their own places in each edition, the others as in
    // the treble window of the same edition.
    void bassControlsStandAtTheirPlaces_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        const Edition en = Edition::English;
        const Edition fr = Edition::French;
        // All rectangles are in twips, as rectOf returns them; notes 0 and 23 share the left edge
        // 4845 and differ only in their top, with row 0 lower on the staff.
        QTest::newRow("base") << en << "Image_base" << QRect(600, 2415, 8550, 2400);
        QTest::newRow("note 0") << en << "Image_note(0)" << QRect(4845, 4035, 480, 480);
        QTest::newRow("note 23") << fr << "Image_note(23)" << QRect(4845, 2640, 480, 480);
        QTest::newRow("title") << fr << "Label_description" << QRect(3960, 360, 2055, 375);
        QTest::newRow("subtitle") << en << "Label_description2" << QRect(2535, 1020, 4875, 1245);
        QTest::newRow("metronome") << fr << "Metronome_stop" << QRect(1380, 6660, 795, 1200);
        QTest::newRow("en score heading") << en << "Label7" << QRect(7440, 360, 1080, 375);
        QTest::newRow("fr score heading") << fr << "Label7" << QRect(7440, 420, 1080, 375);
        QTest::newRow("en points") << en << "Text_points" << QRect(8580, 360, 720, 375);
        QTest::newRow("fr points") << fr << "Text_points" << QRect(8640, 420, 660, 375);
        QTest::newRow("en best heading") << en << "Label_titre_best_score" << QRect(6420, 720, 2100, 375);
        QTest::newRow("fr best heading") << fr << "Label_titre_best_score" << QRect(6060, 780, 2460, 375);
        QTest::newRow("en best") << en << "Label_best_score" << QRect(8580, 720, 660, 375);
        QTest::newRow("fr best") << fr << "Label_best_score" << QRect(8640, 780, 660, 375);
        QTest::newRow("en C") << en << "Image_do" << QRect(2280, 5460, 1200, 1185);
        QTest::newRow("en F") << en << "Image_fa" << QRect(6180, 5460, 1200, 1185);
        QTest::newRow("en B") << en << "Image_si" << QRect(2850, 6720, 1200, 1185);
        QTest::newRow("fr Do") << fr << "Image_do" << QRect(2760, 5460, 1200, 1185);
        QTest::newRow("fr Ré") << fr << "Image_re" << QRect(4065, 5460, 1200, 1185);
        QTest::newRow("fr Mi") << fr << "Image_mi" << QRect(5370, 5460, 1200, 1185);
        QTest::newRow("fr Fa") << fr << "Image_fa" << QRect(6660, 5460, 1200, 1185);
        QTest::newRow("fr Si") << fr << "Image_si" << QRect(3330, 6720, 1200, 1185);
        QTest::newRow("fr La") << fr << "Image_la" << QRect(4710, 6720, 1200, 1185);
        QTest::newRow("fr Sol") << fr << "Image_sol" << QRect(6090, 6720, 1200, 1185);
        QTest::newRow("fr sound") << fr << "Image_son" << QRect(8700, 6720, 1200, 1185);
        QTest::newRow("fr back") << fr << "Image_retour" << QRect(60, 6720, 1200, 1185);
        QTest::newRow("en end heading") << en << "Label_fin_du_jeu" << QRect(3645, 780, 2655, 495);
        QTest::newRow("fr end heading") << fr << "Label_fin_du_jeu" << QRect(3600, 840, 2655, 495);
        QTest::newRow("fr end verdict") << fr << "Label_fin_du_jeu_score" << QRect(3705, 1140, 2535, 435);
        QTest::newRow("fr end result") << fr << "Label_resultat_score" << QRect(4035, 1560, 1875, 675);
        // The last three rows check controls that the bass window places as the treble one does.
        QTest::newRow("fr time, as the treble") << fr << "Text_temps" << QRect(2820, 360, 540, 375);
        QTest::newRow("fr life 1, as the treble") << fr << "Image_vie1" << QRect(1320, 360, 480, 480);
        QTest::newRow("en play, as the treble") << en << "Image_recommencer" << QRect(8700, 5520, 1200, 1185);
    }
    void bassControlsStandAtTheirPlaces()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, name);
        QFETCH(QRect, place);
        BassGame game(edition);
        QCOMPARE(rectOf(game.control<QWidget>(name)), place);
    }

    // The bass dialogs have their own sizes, places and fonts in each edition.
    void bassDialogsAsDesigned_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("points");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("topName");
        QTest::addColumn<QRect>("top");
        QTest::addColumn<QString>("questionName");
        QTest::addColumn<QRect>("question");
        QTest::addColumn<int>("fontPixels");
        QTest::addColumn<QRect>("yes");
        QTest::addColumn<QRect>("no");
        QTest::newRow("won, en") << Edition::English << 200 << QSize(3855, 3285) << "Label3" << QRect(420, 240, 3015, 615)
                                 << "Label1" << QRect(360, 1020, 3135, 675) << 16 << QRect(585, 1860, 1200, 1185)
                                 << QRect(2145, 1860, 1200, 1185);
        QTest::newRow("won, fr") << Edition::French << 200 << QSize(3855, 3285) << "Label3" << QRect(420, 240, 3015, 615)
                                 << "Label1" << QRect(360, 1020, 3135, 675) << 15 << QRect(547, 1860, 1200, 1185)
                                 << QRect(2107, 1860, 1200, 1185);
        QTest::newRow("lost, en") << Edition::English << 0 << QSize(3840, 3480) << "Label3" << QRect(420, 420, 3015, 615)
                                  << "Label1" << QRect(360, 1200, 3135, 675) << 15 << QRect(585, 2040, 1200, 1185)
                                  << QRect(2145, 2040, 1200, 1185);
        QTest::newRow("lost, fr") << Edition::French << 0 << QSize(3840, 3135) << "Label1" << QRect(450, 240, 3075, 855)
                                  << "Label2" << QRect(360, 1080, 3255, 495) << 15 << QRect(540, 1680, 1200, 1185)
                                  << QRect(2100, 1680, 1200, 1185);
    }
    void bassDialogsAsDesigned()
    {
        QFETCH(Edition, edition);
        QFETCH(int, points);
        QFETCH(QSize, size);
        QFETCH(QString, topName);
        QFETCH(QRect, top);
        QFETCH(QString, questionName);
        QFETCH(QRect, question);
        QFETCH(int, fontPixels);
        QFETCH(QRect, yes);
        QFETCH(QRect, no);
        BassGame game(edition);
        finishLevel(game, 1, points);
        // 200 points opens the won dialog and 0 the lost one; the expected size is in twips and is
        // divided by kTwipsPerPixel to compare with the dialog's pixel size.
        Form* dialog = game.env.forms().loaded(points >= 200 ? kWon : kLost);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->size(), size / kTwipsPerPixel);
        // The top label and the question label must each sit at their place, be bold and use the
        // row's pixel font size.
        for (const auto& [name, place] : {std::pair{topName, top}, std::pair{questionName, question}}) {
            auto* label = dialog->control<QLabel>(name);
            QCOMPARE(rectOf(label), place);
            QCOMPARE(label->font().pixelSize(), fontPixels);
            QVERIFY(label->font().bold());
        }
        QCOMPARE(rectOf(dialog->control<QWidget>("Image_oui")), yes);
        QCOMPARE(rectOf(dialog->control<QWidget>("Image_non")), no);
    }

    // A wrong chase answer sounds first, then takes the points, then a life; a right one earns 10
    // and sends a new target from the start line.
    void bassChaseAnswers()
    {
        BassChase game;
        // The target is row 9 (A2), and three steps move the ghost off the start line so that the
        // reset after a right answer can be seen.
        game.start(9);
        game.env.advance(3 * kStepMs);
        QPair<int, int> seen{99, 99};
        game.env.sound().setWatcher([&](int number) {
            if (number == 104)
                seen = {game.points(), game.lives()};
        });
        // Si is wrong for A2: as 104 plays the watcher sees 0 points and 3 lives, and afterwards
        // there are -3 points and 2 lives with the target unchanged.
        game.answer(Si);
        QCOMPARE(seen, (QPair<int, int>{0, 3}));
        QCOMPARE(game.points(), -3);
        QCOMPARE(game.lives(), 2);
        QCOMPARE(game.target(), 9);
        game.env.random().pushDraw(23, 18, 7);
        // La is right: -3 + 10 gives 7, the queued draw makes row 22 the target, its sound 222
        // plays and the ghost is back at kStartLeft.
        game.answer(La);
        QCOMPARE(game.points(), 7);
        QCOMPARE(game.target(), 22);
        QCOMPARE(leftTwips(game.ghost()), kStartLeft);
        QCOMPARE(game.env.sound().last(), 222);
    }

    // The bass chase end keeps a new best in scores/fa.txt, which the next set-up reads, and
    // leaves the final points showing in both editions; the treble best score is left alone.
    void bassChaseEnd_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QByteArray>("fileAfter");
        // The file holds 40, so 40 only equals it, giving "SCORE" and leaving the file at 40; 41
        // beats it and is written.
        QTest::newRow("equal best") << Edition::English << 40 << "SCORE" << QByteArray("40\r\n");
        QTest::newRow("new best") << Edition::English << 41 << "NEW SCORE" << QByteArray("41\r\n");
        QTest::newRow("French new best") << Edition::French << 130 << "NOUVEAU SCORE" << QByteArray("130\r\n");
    }
    void bassChaseEnd()
    {
        QFETCH(Edition, edition);
        QFETCH(int, points);
        QFETCH(QString, verdict);
        QFETCH(QByteArray, fileAfter);
        BassChase game(edition);
        game.env.writeFile(RecordFile::scoreFa, "40\r\n");
        game.env.writeFile(RecordFile::scoreSol, "900\r\n");
        game.start(12);
        // The chase must stop and leave the final points in Text_points and the result label.
        game.endWith(points);
        QVERIFY(!game.running());
        QCOMPARE(game.text("Label_fin_du_jeu_score"), verdict);
        QCOMPARE(game.text("Label_resultat_score"), QString::number(points));
        QCOMPARE(game.text("Text_points"), QString::number(points));
        QCOMPARE(game.env.readFile(RecordFile::scoreFa), fileAfter);
        QCOMPARE(game.env.readFile(RecordFile::scoreSol), QByteArray("900\r\n"));
        // Play sets the chase up again, and its best score must match the file contents parsed the
        // same way the game reads them.
        game.play();
        QCOMPARE(game.text("Label_best_score"), QString::number(parseRecord(fileAfter).value()));
    }
};

// QTEST_MAIN supplies main and runs every slot; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(ReadingBassTest)
#include "tst_reading_bass.moc"
