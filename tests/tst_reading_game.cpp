#include <QHash>
#include <QPixmap>
#include <cmath>
#include <optional>
#include <tuple>

#include "common/artwork.h"
#include "records/records.h"
#include "sound/note_sounds.h"
#include "sound/sound_list.h"
#include "fixture/wave_analysis.h"
#include "forms/geometry.h"
#include "forms/picture_button.h"
#include "reading_fixture.h"

using namespace kz;
using namespace kz::reading;
using kz::test::BassGame;
using kz::test::GrandGame;
using kz::test::ReadingGame;
using kz::test::TestEnv;
using kz::test::TrebleGame;

namespace {

using enum NoteName;

QImage imageOf(const QLabel* label) { return label->pixmap().toImage(); }

// The white key drawn at a staff place, counted in white keys from C0: a treble staff's bottom
// line is E4, a bass staff's G2.
int whiteKeyAt(const notation::Staff& staff, int step)
{
    return (staff.clef == notation::Clef::Treble ? 4 * 7 + 2 : 2 * 7 + 4) + step;
}

QString pitchName(int whiteKey) { return QLatin1Char("CDEFGAB"[whiteKey % 7]) + QString::number(whiteKey / 7); }

int midiKeyOf(int whiteKey)
{
    static constexpr int semitones[] = {0, 2, 4, 5, 7, 9, 11};
    return 12 * (whiteKey / 7 + 1) + semitones[whiteKey % 7];
}

// Puts `row` on the staff by a turn of the timed level that asks it, from another of its rows.
void putUpByATurn(ReadingGame& game, int row)
{
    const ClefTable& clef = game.clef();
    const bool landmark = clef.landmarkRows.contains(row);
    const RowRange& rows = landmark ? clef.landmarkRows : clef.randomRows;
    const int current = row == rows.first ? rows.first + 1 : rows.first;
    game.launch(game.levelOf(landmark ? LevelKind::Landmarks : LevelKind::Random));
    game.putNote(current);
    if (landmark) // the landmark draw skips over the current landmark
        game.env.random().pushDraw(row - rows.first - (row > current ? 1 : 0), rows.count() - 1, 0);
    else
        game.env.random().pushDraw(row, rows.count(), rows.first);
    game.command(landmark ? "recommence1" : "recommence3")->setValue(true);
}

} // namespace

class ReadingGameTest : public QObject {
    Q_OBJECT

private slots:
    // A launch lays the level out and waits for Play: nothing runs, nothing is on the staff. The
    // grand staff's level 1, flagged by Label3, has no subtitle line.
    void levelSetUpWaitsForPlay_data()
    {
        QTest::addColumn<const ClefTable*>("clef");
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle"); // null: no subtitle line
        const ClefTable* treble = &trebleClef();
        const ClefTable* grand = &grandStaff();
        QTest::newRow("en 1") << treble << Edition::English << 1 << "LEVEL 1" << "Learning landmarks C and G";
        QTest::newRow("en 2") << treble << Edition::English << 2 << "LEVEL 2"
                              << "Landmarks C and G (in red) and addition of other notes (in black)";
        QTest::newRow("en 3") << treble << Edition::English << 3 << "LEVEL 3" << "There are no landmarks";
        QTest::newRow("fr 1") << treble << Edition::French << 1 << "NIVEAU 1"
                              << "Apprentissage des points de repère Do et Sol";
        QTest::newRow("fr 2") << treble << Edition::French << 2 << "NIVEAU 2"
                              << "Points de repère Do et Sol (en rouge) et ajout des autres notes (en noir)";
        QTest::newRow("fr 3") << treble << Edition::French << 3 << "NIVEAU 3" << "Il n'y a plus de points de repère";
        QTest::newRow("grand, en 1") << grand << Edition::English << 1 << "LEVEL 1" << QString();
        QTest::newRow("grand, fr 1") << grand << Edition::French << 1 << "NIVEAU 1" << QString();
    }
    void levelSetUpWaitsForPlay()
    {
        QFETCH(const ClefTable*, clef);
        QFETCH(Edition, edition);
        QFETCH(int, level);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        const auto game = kz::test::gameOf(*clef, edition);
        game->launch(level);
        QVERIFY(game->window()->isVisible());
        QCOMPARE(game->text("Label_description"), title);
        if (subtitle.isNull())
            QVERIFY(!game->control("Label_description2"));
        else
            QCOMPARE(game->text("Label_description2"), subtitle);
        QCOMPARE(game->text("Text_temps"), QStringLiteral("60"));
        QCOMPARE(game->text("Text_points"), QStringLiteral("0"));
        for (int other = 0; other < clef->levelCount(); ++other)
            QCOMPARE(game->shown(QString::fromUtf8(clef->levels[other].flag)), other == level - 1);
        QVERIFY(game->shown("Label_titre_temps_restant") && game->shown("Text_temps"));
        for (const char* hidden : {"Label_text_vies", "Image_vie1", "Image_vie2", "Image_vie3", "Label_titre_best_score",
                                   "Label_best_score", "Label_fin_du_jeu", "Label_fin_du_jeu_score",
                                   "Label_resultat_score"})
            QVERIFY2(!game->shown(hidden), hidden);
        QVERIFY(game->visibleNotes().isEmpty());
        QCOMPARE(game->env.clock().runningTimers(), 0);
        QCOMPARE(game->command("Command_son")->caption(), QStringLiteral("Sans &bruitages"));
        game->env.advance(5000);
        QCOMPARE(game->text("Text_temps"), QStringLiteral("60"));
    }

    // The chase set-up shows the lives and the best score read from its file, and hides the time.
    void chaseSetUpReadsTheBestScore()
    {
        TrebleGame game(Edition::French);
        game.env.writeFile(RecordFile::scoreSol, "-12\r\n");
        game.launch(4);
        QCOMPARE(game.text("Label_description"), QStringLiteral("NIVEAU 4"));
        QCOMPARE(game.text("Label_description2"), QString());
        QCOMPARE(game.text("Text_temps"), QStringLiteral("1000"));
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("-12"));
        QVERIFY(!game.shown("Text_temps") && !game.shown("Label_titre_temps_restant"));
        for (const char* shown : {"Label_text_vies", "Image_vie1", "Image_vie2", "Image_vie3", "Label_titre_best_score",
                                  "Label_best_score", "Label4", "Image_bigman_stop"})
            QVERIFY2(game.shown(shown), shown);
        QCOMPARE(game.timer("Timer_pacman")->interval(), 500);
        QCOMPARE(leftTwips(game.control("Image_pacman")), 8000);
        QCOMPARE(leftTwips(game.control("Image_bigman_stop")), 9200);
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // Before Play and after the end the answer pictures reach no judge: no points, no sound.
    void answersCountOnlyWhileTheCountdownRuns()
    {
        TrebleGame game;
        game.launch(1);
        for (int n = 0; n < kNoteNameCount; ++n)
            game.answer(NoteName(n));
        QCOMPARE(game.points(), 0);
        QVERIFY(game.env.sound().played().isEmpty());

        game.play();
        game.env.advance(60000);
        game.env.forms().unload(QStringLiteral("Form_Perdu"));
        game.env.forms().show(TrebleGame::kWindow);
        game.env.sound().clear();
        for (int n = 0; n < kNoteNameCount; ++n)
            game.answer(NoteName(n));
        QCOMPARE(game.points(), 0);
        QVERIFY(game.env.sound().played().isEmpty());
    }

    // Each answer picture runs the answer button of its name in the level whose flag shows.
    void answerPicturesRouteByTheLevelFlag()
    {
        static const char* buttons[kNoteNameCount][4] = {
            {"NoteDo", "note_do_N2", "Note_do_n3", "note_do_n4"},   {"NoteRé", "Note_ré_n2", "note_ré_n3", "note_ré_n4"},
            {"NoteMi", "note_mi_n2", "note_mi_n3", "note_mi_n4"},   {"NoteFa", "Note_fa_n2", "note_fa_n3", "note_fa_n4"},
            {"NoteSol", "Note_sol_n2", "note_sol_n3", "note_sol_n4"}, {"noteLa", "note_la_n2", "note_la_n3", "note_la_n4"},
            {"NoteSi", "note_si_n2", "note_si_n3", "note_si_n4"},
        };
        TrebleGame game;
        QString ran;
        for (int n = 0; n < kNoteNameCount; ++n) {
            for (int level = 0; level < 4; ++level) {
                const QString name = QString::fromUtf8(buttons[n][level]);
                HiddenCommand* button = game.command(name);
                QVERIFY2(button, qPrintable(name));
                QVERIFY(!button->isVisible());
                button->setAction([&ran, name] { ran += name; });
            }
        }
        game.timer("Timer_temps")->setEnabled(true);
        for (int level = 0; level < 4; ++level) {
            for (int flag = 0; flag < 4; ++flag)
                game.control(QStringLiteral("Label%1").arg(flag + 1))->setVisible(flag == level);
            for (int n = 0; n < kNoteNameCount; ++n) {
                ran.clear();
                game.answer(NoteName(n));
                QCOMPARE(ran, QString::fromUtf8(buttons[n][level]));
            }
        }
    }

    // Play shows the start note and runs the first turn, which never asks the start note.
    void playAsksAFirstNoteOtherThanTheStart_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("sound");
        QTest::newRow("level 1, lowest draw") << 1 << 0.0 << 0 << 213;
        QTest::newRow("level 1, draw of the start") << 1 << 0.5 << 3 << 229;
        QTest::newRow("level 1, highest draw") << 1 << 0.99 << 5 << 236;
        QTest::newRow("level 2, down") << 2 << 0.2 << 11 << 225;
        QTest::newRow("level 2, up") << 2 << 0.7 << 12 << 227;
        QTest::newRow("level 3, black G3") << 3 << 0.72 << 20 << 213;
        QTest::newRow("level 3, draw of the start") << 3 << 0.82 << 23 << 229;
    }
    void playAsksAFirstNoteOtherThanTheStart()
    {
        QFETCH(int, level);
        QFETCH(double, draw);
        QFETCH(int, row);
        QFETCH(int, sound);
        TrebleGame game;
        game.launch(level);
        game.env.random().push(draw);
        game.play();
        QCOMPARE(game.visibleNotes(), QList<int>{row});
        QCOMPARE(game.env.sound().played(), QList<int>{sound});
        QCOMPARE(game.state().numero_note, qint16(level == 2 ? (row == 11 ? 8 : 10) : 9));
        QVERIFY(game.timer("Timer_temps")->isRunning() && game.timer("Timer_kadenzola")->isRunning());
        QVERIFY(!game.timer("Timer_pacman")->isEnabled() && !game.timer("Timer_image_pacman")->isEnabled());
        QVERIFY(game.window()->cursor().shape() != Qt::WaitCursor);
    }

    // Play with no level laid out leaves the hourglass and starts nothing.
    void playWithoutALevelKeepsTheHourglass()
    {
        TrebleGame game;
        game.env.forms().show(TrebleGame::kWindow);
        game.play();
        QCOMPARE(game.window()->cursor().shape(), Qt::WaitCursor);
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // Level 1 judges only C and G against the landmark; every other name is wrong at once.
    void level1JudgesTheLandmarks()
    {
        TrebleGame game;
        game.launch(1);
        game.env.random().pushDraw(2, 5, 0); // from G4 (row 2) the draw 2 gives row 3, C5
        game.play();
        QCOMPARE(game.currentNote(), 3);
        game.env.sound().clear();
        int expected = 0;
        for (NoteName wrong : {Sol, Re, Mi, Fa, La, Si}) {
            game.answer(wrong);
            expected -= 3;
            QCOMPARE(game.points(), expected);
            QCOMPARE(game.currentNote(), 3);
            QCOMPARE(game.env.sound().last(), 104);
        }
        game.env.random().pushDraw(0, 5, 0);
        game.answer(Do);
        QCOMPARE(game.points(), expected + 10);
        QCOMPARE(game.currentNote(), 0);
        QCOMPARE(game.env.sound().last(), 213);
        game.answer(Do);
        QCOMPARE(game.points(), expected + 7);
        QCOMPARE(game.currentNote(), 0);
    }

    // Level 2 judges every name against rows 0-19; red G4 is a judged note there.
    void level2JudgesLandmarksAndOtherNotes()
    {
        TrebleGame game;
        game.launch(2);
        game.env.random().push(0.1); // down to step 8, F4
        game.play();
        QCOMPARE(game.currentNote(), 11);
        game.env.random().push(0.9); // up to step 9, G4
        game.answer(Fa);
        QCOMPARE(game.currentNote(), 2);
        game.answer(Fa);
        QCOMPARE(game.points(), 7);
        QCOMPARE(game.currentNote(), 2);
        game.answer(Sol);
        QCOMPARE(game.points(), 17);
    }

    // Level 3 asks C through the black copies; D is wrong there.
    void level3JudgesTheBlackCopies()
    {
        TrebleGame game;
        game.launch(3);
        game.env.random().pushDraw(21, 20, 6);
        game.play();
        QCOMPARE(game.currentNote(), 21);
        game.answer(Re);
        QCOMPARE(game.points(), -3);
        game.answer(Do);
        QCOMPARE(game.points(), 7);
        QVERIFY(game.currentNote() >= 6);
    }

    // The landmark draw never puts up the landmark just named, and reaches each of the others.
    void landmarkDrawNeverRepeatsTheCurrentLandmark()
    {
        TrebleGame game;
        game.launch(1);
        game.play();
        for (int current = 0; current <= 5; ++current) {
            QSet<int> reached;
            for (int draw = 0; draw < 5; ++draw) {
                game.putNote(current);
                game.env.random().pushDraw(draw, 5, 0);
                game.command("recommence1")->setValue(true);
                const int shown = game.currentNote();
                QVERIFY(shown >= 0 && shown <= 5);
                QVERIFY(shown != current);
                reached.insert(shown);
            }
            QCOMPARE(reached.size(), 5);
        }
    }

    // The walk turns back at both ends: up from F3 to G3, down from D6 to C6.
    void walkTurnsBackAtItsEnds_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<double>("draw");
        QTest::addColumn<int>("newStep");
        QTest::addColumn<int>("row");
        QTest::newRow("bottom, down") << 1 << 0.1 << 2 << 0;
        QTest::newRow("bottom, up") << 1 << 0.9 << 2 << 0;
        QTest::newRow("top, up") << 20 << 0.9 << 19 << 5;
        QTest::newRow("top, down") << 20 << 0.1 << 19 << 5;
        QTest::newRow("middle, down") << 12 << 0.1 << 11 << 13;
        // A turn run before any Play finds no step yet; it still lands on the walk.
        QTest::newRow("no step yet, down") << 0 << 0.1 << 2 << 0;
        QTest::newRow("past the top, up") << 40 << 0.9 << 19 << 5;
    }
    void walkTurnsBackAtItsEnds()
    {
        QFETCH(int, step);
        QFETCH(double, draw);
        QFETCH(int, newStep);
        QFETCH(int, row);
        TrebleGame game;
        game.launch(2);
        if (step >= 1 && step <= 20)
            game.putNote(clef_walkRow(game, step));
        game.state().numero_note = qint16(step);
        game.env.random().push(draw);
        game.command("recommence2")->setValue(true);
        QCOMPARE(game.state().numero_note, qint16(newStep));
        QCOMPARE(game.visibleNotes(), QList<int>{row});
    }

    // The random level never asks the same note twice in a row: the row above comes instead, and
    // from the top row the clef's own: the treble's level 3 goes from C6 to E4, the grand staff's
    // level 1 from D6 round to A1.
    void randomDrawSkipsTheCurrentNote_data()
    {
        QTest::addColumn<const ClefTable*>("clef");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<int>("shown");
        const ClefTable* treble = &trebleClef();
        const ClefTable* grand = &grandStaff();
        QTest::newRow("other row") << treble << 14 << 9 << 9;
        QTest::newRow("same row") << treble << 14 << 14 << 15;
        QTest::newRow("top row again") << treble << 25 << 25 << 10;
        QTest::newRow("bottom row again") << treble << 6 << 6 << 7;
        QTest::newRow("grand: D6 again gives A1") << grand << 37 << 37 << 0;
        QTest::newRow("grand: from D6, another") << grand << 37 << 10 << 10;
        QTest::newRow("grand: F2 again gives G2") << grand << 5 << 5 << 6;
        QTest::newRow("grand: bass E4 again gives treble G3") << grand << 18 << 18 << 19;
        QTest::newRow("grand: A1 again gives B1") << grand << 0 << 0 << 1;
    }
    void randomDrawSkipsTheCurrentNote()
    {
        QFETCH(const ClefTable*, clef);
        QFETCH(int, current);
        QFETCH(int, drawn);
        QFETCH(int, shown);
        const auto game = kz::test::gameOf(*clef);
        game->launch(game->levelOf(LevelKind::Random));
        game->putNote(current);
        game->env.random().pushDraw(drawn, clef->randomRows.count(), clef->randomRows.first);
        game->command("recommence3")->setValue(true);
        QCOMPARE(game->visibleNotes(), QList<int>{shown});
    }

    // Every note of every clef sounds the pitch drawn at its place, as the shown note and as the
    // chase's target: the pitch heard in the wave it plays is judged against the white key of its
    // staff place, so a row given its neighbour's sound is caught whatever the table says. The
    // French bass game has a sound table of its own.
    void everyNoteSoundsThePitchOfItsPlace_data()
    {
        QTest::addColumn<const ClefTable*>("clef");
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("row");
        const std::tuple<const char*, const ClefTable*, Edition> games[] = {
            {"treble", &trebleClef(), Edition::English},
            {"bass", &bassClef(), Edition::English},
            {"bass fr", &bassClef(), Edition::French},
            {"grand", &grandStaff(), Edition::English},
        };
        for (const auto& [name, clef, edition] : games) {
            for (int row = 0; row < int(clef->rows.size()); ++row) {
                const QString pitch = pitchName(whiteKeyAt(clef->staffOf(row), clef->rows[row].step));
                QTest::addRow("%s %d %s", name, row, qPrintable(pitch)) << clef << edition << row;
            }
        }
    }
    void everyNoteSoundsThePitchOfItsPlace()
    {
        QFETCH(const ClefTable*, clef);
        QFETCH(Edition, edition);
        QFETCH(int, row);
        if (clef == &trebleClef())
            hearRow<TrebleGame>(edition, row);
        else if (clef == &bassClef())
            hearRow<BassGame>(edition, row);
        else
            hearRow<GrandGame>(edition, row);
    }

    // A fast learner does not hold the clock back: the level still ends on the 60th tick.
    void fastAnswersDoNotStallTheCountdown()
    {
        TrebleGame game;
        game.launch(3);
        game.play();
        for (int elapsed = 0; elapsed < 59700; elapsed += 300) {
            game.env.advance(300);
            game.answerRight();
        }
        QCOMPARE(game.text("Text_temps"), QStringLiteral("1"));
        QVERIFY(!game.env.forms().isLoaded(QStringLiteral("Form_gagner")));
        game.env.advance(299);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("1"));
        game.env.advance(1);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
        QVERIFY(game.env.forms().isLoaded(QStringLiteral("Form_gagner")));
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // 200 points win a level, 197 lose it; the window hides itself first.
    void thresholdOfAWonLevel_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("exactly 200") << 20 << 0 << "Form_gagner";
        QTest::newRow("197") << 20 << 1 << "Form_Perdu";
        QTest::newRow("below zero") << 0 << 2 << "Form_Perdu";
    }
    void thresholdOfAWonLevel()
    {
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(QString, dialog);
        TrebleGame game;
        game.launch(1);
        game.play();
        for (int i = 0; i < right; ++i)
            game.answerRight();
        for (int i = 0; i < wrong; ++i)
            game.answerWrong();
        QCOMPARE(game.points(), 10 * right - 3 * wrong);
        game.env.advance(59999);
        QVERIFY(!game.env.forms().isLoaded(dialog));
        game.env.advance(1);
        const Form* shown = game.env.forms().loaded(dialog);
        QVERIFY(shown && shown->isVisible());
        QVERIFY(!game.window()->isVisible());
    }

    // The English countdown clears the points as it ends; the French one keeps the final points.
    void endOfALevelByEdition_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("points");
        QTest::newRow("English") << Edition::English << "0";
        QTest::newRow("French") << Edition::French << "20";
    }
    void endOfALevelByEdition()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, points);
        TrebleGame game(edition);
        game.launch(2);
        game.play();
        game.answerRight();
        game.answerRight();
        game.env.advance(60000);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
        QCOMPARE(game.text("Text_points"), points);
        QVERIFY(game.env.forms().isLoaded(QStringLiteral("Form_Perdu")));
        QVERIFY(!game.window()->isVisible());
    }

    // Play in the middle of a level starts it over without resetting the countdown's rhythm.
    void playMidLevelRestartsTheLevel()
    {
        TrebleGame game;
        game.launch(2);
        game.play();
        game.answerRight();
        game.env.advance(2500);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("58"));
        game.env.random().push(0.9);
        game.play();
        QCOMPARE(game.text("Text_temps"), QStringLiteral("60"));
        QCOMPARE(game.points(), 0);
        QCOMPARE(game.visibleNotes(), QList<int>{12}); // from G4 at step 9 up to A4
        game.env.advance(500);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("59"));
    }

    // With effects off nothing of the window sounds: no pitch, no error, no victory.
    void effectsOffPlaysNothing()
    {
        TrebleGame game;
        game.launch(1);
        game.click("Image_son");
        QCOMPARE(game.command("Command_son")->caption(), QStringLiteral("Avec &bruitages"));
        game.play();
        game.answerWrong();
        for (int i = 0; i < 21; ++i)
            game.answerRight();
        game.env.advance(60000);
        QVERIFY(game.env.forms().isLoaded(QStringLiteral("Form_gagner")));
        QVERIFY(game.env.sound().played().isEmpty());
        QCOMPARE(game.points(), 0);
    }

    // The sound picture flips the effects and its picture; a new visit starts with effects on.
    void soundToggleFlipsAndResetsOnANewVisit()
    {
        TrebleGame game;
        game.launch(1);
        auto* picture = game.control<PictureButton>("Image_son");
        const QImage on = picture->pixmap().toImage();
        game.click("Image_son");
        QVERIFY(picture->pixmap().toImage() != on);
        game.click("Image_son");
        QCOMPARE(game.command("Command_son")->caption(), QStringLiteral("Sans &bruitages"));
        QCOMPARE(picture->pixmap().toImage(), on);
        game.click("Image_son");
        game.click("Image_retour");
        game.launch(1);
        QCOMPARE(game.command("Command_son")->caption(), QStringLiteral("Sans &bruitages"));
    }

    // Back in the middle of a level: the window is gone with its timers, the board shows refreshed.
    void backLeavesForTheBoard()
    {
        TrebleGame game;
        game.launch(2);
        game.play();
        game.board()->hide();
        game.board()->setCursor(Qt::WaitCursor);
        game.click("Image_retour");
        QVERIFY(!game.loaded());
        QVERIFY(game.board()->isVisible());
        QCOMPARE(game.board()->refreshes, 1);
        QCOMPARE(game.board()->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // The metronome swings left on its first tick after the program starts, then right, and so on.
    void metronomeSwingsLeftFirst()
    {
        TrebleGame game;
        game.launch(1);
        QLabel* metronome = game.control("Metronome_stop");
        const QSize size = metronome->size();
        const QImage left = artwork::metronome(artwork::Swing::Left, size).toImage();
        const QImage right = artwork::metronome(artwork::Swing::Right, size).toImage();
        QCOMPARE(imageOf(metronome), right);
        game.play();
        game.env.advance(1000);
        QCOMPARE(imageOf(metronome), left);
        game.env.advance(1000);
        QCOMPARE(imageOf(metronome), right);
        game.click("Image_retour");
        game.launch(1);
        game.play();
        game.env.advance(1000);
        QCOMPARE(imageOf(game.control("Metronome_stop")), left); // the swing outlived the window
    }

    // Every picture button presses with any mouse button and comes back up on release.
    void picturesPressWithAnyButton()
    {
        TrebleGame game;
        game.launch(1);
        for (const char* name : {"Image_do", "Image_sol", "Image_recommencer", "Image_retour"}) {
            auto* button = game.control<PictureButton>(name);
            QTest::mousePress(button, Qt::RightButton);
            QCOMPARE(button->pixmap().toImage(), button->pressedPicture().toImage());
            QTest::mouseRelease(button, Qt::RightButton);
            QCOMPARE(button->pixmap().toImage(), button->normalPicture().toImage());
        }
    }

    // The hidden commands carry the designed names, captions and flags.
    void hiddenCommandsAsDesigned()
    {
        TrebleGame game;
        Form* w = game.window();
        QCOMPARE(game.command("Command_recommencer")->caption(), QStringLiteral("Re&commencer"));
        for (int level = 1; level <= 4; ++level) {
            HiddenCommand* command = game.command(QStringLiteral("Command_niveau%1").arg(level));
            QVERIFY(!command->isEnabled() && command->isVisible());
            QCOMPARE(command->caption(), QStringLiteral("niveau%1").arg(level));
        }
        for (const char* turn : {"recommence1", "recommence2", "recommence3"})
            QVERIFY(game.command(turn)->isEnabled() && game.command(turn)->isVisible());
        QVERIFY(!game.command("recommence4")->isEnabled() && !game.command("recommence4")->isVisible());
        QCOMPARE(w->findChildren<QLabel*>(QRegularExpression("^Image_note\\(\\d+\\)$")).size(), 26);
        QCOMPARE(w->size(), QSize(662, 533));
    }

    // The controls stand where each edition designs them.
    void controlsStandAtTheirPlaces_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::newRow("en base") << Edition::English << "Image_base" << QRect(780, 2475, 8265, 2400);
        QTest::newRow("en C") << Edition::English << "Image_do" << QRect(2280, 5460, 1200, 1185);
        QTest::newRow("en B") << Edition::English << "Image_si" << QRect(2850, 6720, 1200, 1185);
        QTest::newRow("fr Do") << Edition::French << "Image_do" << QRect(2400, 5460, 1200, 1185);
        QTest::newRow("fr Sol") << Edition::French << "Image_sol" << QRect(5730, 6720, 1200, 1185);
        QTest::newRow("en points") << Edition::English << "Text_points" << QRect(8640, 360, 720, 375);
        QTest::newRow("fr points") << Edition::French << "Text_points" << QRect(8700, 360, 660, 375);
        QTest::newRow("fr time") << Edition::French << "Text_temps" << QRect(2820, 360, 540, 375);
        QTest::newRow("fr sound") << Edition::French << "Image_son" << QRect(8700, 6780, 1200, 1185);
        QTest::newRow("fr best heading") << Edition::French << "Label_titre_best_score" << QRect(6120, 720, 2460, 375);
        QTest::newRow("fr life 1") << Edition::French << "Image_vie1" << QRect(1320, 360, 480, 480);
        QTest::newRow("en end result") << Edition::English << "Label_resultat_score" << QRect(4035, 1560, 1875, 675);
        QTest::newRow("en metronome") << Edition::English << "Metronome_stop" << QRect(1380, 6720, 795, 1200);
        QTest::newRow("note 19") << Edition::English << "Image_note(19)" << QRect(4845, 2685, 480, 480);
    }
    void controlsStandAtTheirPlaces()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, name);
        QFETCH(QRect, place);
        TrebleGame game(edition);
        const TwipsRect r = twipsRect(game.control<QWidget>(name));
        QCOMPARE(QRect(r.left, r.top, r.width, r.height), place);
    }

private:
    static int clef_walkRow(TrebleGame& game, int step) { return game.clef().walk[step - 1]; }

    template <class Game>
    void hearRow(Edition edition, int row)
    {
        kz::test::ChaseOf<Game> game(edition);
        const NoteRow& note = game.clef().rows[row];
        const int key = whiteKeyAt(game.clef().staffOf(row), note.step);
        QCOMPARE(NoteName(key % 7), note.name); // the place is the note its answer names

        putUpByATurn(game, row);
        QCOMPARE(game.visibleNotes(), QList<int>{row});
        expectPitch(game.env.sound().played(), key, "the shown note");
        if (QTest::currentTestFailed() || !game.clef().chaseRows.contains(row))
            return;
        game.env.sound().clear();
        game.start(row);
        QCOMPARE(game.target(), row);
        expectPitch(game.env.sound().played(), key, "the chase's target");
    }

    void expectPitch(const QList<int>& played, int whiteKey, const char* as)
    {
        QCOMPARE(played.size(), 1);
        const double heard = heardPitch(played.first());
        const double expected = keyFrequency(midiKeyOf(whiteKey));
        // Within a quarter tone: the neighbouring white key is a semitone or a tone away.
        QVERIFY2(std::abs(kz::test::cents(heard, expected)) < 50,
                 qPrintable(QStringLiteral("as %1 it plays sound %2, heard at %3 Hz, where %4 is %5 Hz")
                                .arg(QLatin1String(as))
                                .arg(played.first())
                                .arg(heard, 0, 'f', 1)
                                .arg(pitchName(whiteKey))
                                .arg(expected, 0, 'f', 1)));
    }

    // The pitch of a carried sound a tenth of a second in, past the hammer's noise; measured once
    // per sound number.
    double heardPitch(int number)
    {
        if (!m_heardPitches.contains(number)) {
            const std::optional<kz::test::Wave> wave = kz::test::readWave(soundResource(number));
            const std::size_t start = kz::test::kSampleRate / 10;
            m_heardPitches.insert(number, wave ? kz::test::estimatePitch(wave->mono(), start) : 0.0);
        }
        return m_heardPitches.value(number);
    }

    QHash<int, double> m_heardPitches;
};

QTEST_MAIN(ReadingGameTest)
#include "tst_reading_game.moc"
