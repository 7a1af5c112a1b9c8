#include "records/records.h"
#include "forms/picture_button.h"
#include "reading/level_dialogs.h"
#include "reading_fixture.h"

using namespace kz;
using namespace kz::reading;
using kz::test::ReadingGame;
using kz::test::TestEnv;
using kz::test::TrebleGame;
using kz::test::gameOf;

namespace {

const QString kWon = QStringLiteral("Form_gagner");
const QString kLost = QStringLiteral("Form_Perdu");

// Watches the way back from a lost dialog: what is still loaded as the dialog hides and as the
// board shows.
class UnloadOrder : public QObject {
public:
    UnloadOrder(Forms& forms, QWidget* board, QWidget* dialog) : m_forms(forms), m_board(board), m_dialog(dialog)
    {
        board->installEventFilter(this);
        dialog->installEventFilter(this);
    }
    bool dialogHidden = false;
    bool gameLoadedAsDialogWent = false;
    bool boardShown = false;
    bool gameLoadedAsBoardCame = false;
    bool dialogLoadedAsBoardCame = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Hide && !dialogHidden) {
            dialogHidden = true;
            gameLoadedAsDialogWent = m_forms.isLoaded(TrebleGame::kWindow);
        }
        if (watched == m_board && event->type() == QEvent::Show && !boardShown) {
            boardShown = true;
            gameLoadedAsBoardCame = m_forms.isLoaded(TrebleGame::kWindow);
            dialogLoadedAsBoardCame = m_forms.isLoaded(kLost);
        }
        return false;
    }

private:
    Forms& m_forms;
    QObject* m_board;
    QObject* m_dialog;
};

} // namespace

class ReadingDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The level file after a win, for every saved value and won level: the progress table's cells
    // first, then the values it has no cell for.
    void progressAfterAWin_data()
    {
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<int>("level");
        QTest::addColumn<QByteArray>("written");
        const char* table[4][3] = {{"2", "2", "2"}, {"2", "3", nullptr}, {"3", "3", "4"}, {"4", "4", "4"}};
        for (int saved = 1; saved <= 4; ++saved) {
            for (int level = 1; level <= 3; ++level) {
                const char* cell = table[saved - 1][level - 1];
                const QByteArray written = cell ? QByteArray(cell) : QByteArray::number(level + 1);
                QTest::addRow("saved %d, level %d won", saved, level)
                    << QByteArray::number(saved) + "\r\n" << level << written + "\r\n";
            }
        }
        QTest::newRow("no file, level 1") << QByteArray() << 1 << QByteArray("2\r\n");
        QTest::newRow("saved 0, level 2") << QByteArray("0\r\n") << 2 << QByteArray("3\r\n");
        QTest::newRow("saved -1, level 1") << QByteArray("-1\r\n") << 1 << QByteArray("2\r\n");
        QTest::newRow("saved 5, level 1") << QByteArray("5\r\n") << 1 << QByteArray("2\r\n");
        QTest::newRow("saved 99, level 3") << QByteArray("99\r\n") << 3 << QByteArray("4\r\n");
        // A file with no number reads as level 1, as every level record does.
        QTest::newRow("not a number, level 2") << QByteArray("abc") << 2 << QByteArray("2\r\n");
    }
    void progressAfterAWin()
    {
        QFETCH(QByteArray, saved);
        QFETCH(int, level);
        QFETCH(QByteArray, written);
        TrebleGame game;
        if (!saved.isNull())
            game.env.writeFile(RecordFile::niveauSol, saved);
        game.finishLevel(level, 200);
        QVERIFY(game.dialog(kWon));
        QCOMPARE(game.env.readFile(RecordFile::niveauSol), written);
    }

    // As it opens, the won dialog clears and hides the game, refreshes the board, and cheers.
    void wonDialogOpensOverAClearedGame()
    {
        TrebleGame game;
        game.board()->hide();
        game.finishLevel(2, 230);
        Form* won = game.dialog(kWon);
        QVERIFY(won && won->isVisible());
        QCOMPARE(game.board()->refreshes, 1);
        QVERIFY(!game.board()->isVisible());
        QCOMPARE(game.env.sound().last(), 101);
        QVERIFY(!game.window()->isVisible());
        QVERIFY(game.visibleNotes().isEmpty());
        QVERIFY(!game.shown("Image_pacman") && !game.shown("Image_bigman_stop"));
        QCOMPARE(game.env.clock().runningTimers(), 0);
        QCOMPARE(won->size(), QSize(255, 227));
        QCOMPARE(won->control<QLabel>("Label3")->text(), QStringLiteral("You obtained more than 200 points"));
        QCOMPARE(won->control<QLabel>("Label1")->text(), QStringLiteral("Do you want to start the next level?"));
    }

    // With the game's effects off the win is silent, and still recorded.
    void wonSilentlyWithEffectsOff()
    {
        TrebleGame game(Edition::French);
        game.env.writeFile(RecordFile::niveauSol, "1\r\n");
        game.launch(1);
        game.click("Image_son");
        game.play();
        game.control("Text_points")->setText(QStringLiteral("200"));
        game.env.advance(60000);
        Form* won = game.dialog(kWon);
        QVERIFY(won);
        QCOMPARE(won->control<QLabel>("Label3")->text(), QStringLiteral("Tu as obtenu plus de 200 points"));
        QCOMPARE(won->control<QLabel>("Label1")->text(), QStringLiteral("Veux-tu commencer le niveau supérieur?"));
        QVERIFY(game.env.sound().played().isEmpty());
        QCOMPARE(game.env.readFile(RecordFile::niveauSol), QByteArray("2\r\n"));
    }

    // Yes sets the next level up in the game window, which waits for Play.
    void wonYesSetsUpTheNextLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("title");
        QTest::newRow("after level 1") << 1 << "LEVEL 2";
        QTest::newRow("after level 2") << 2 << "LEVEL 3";
        QTest::newRow("after level 3: the chase") << 3 << "LEVEL 4";
    }
    void wonYesSetsUpTheNextLevel()
    {
        QFETCH(int, level);
        QFETCH(QString, title);
        TrebleGame game;
        game.env.writeFile(RecordFile::scoreSol, "340\r\n");
        game.finishLevel(level, 250);
        game.clickIn(kWon, "Image_oui");
        QVERIFY(!game.env.forms().isLoaded(kWon));
        QVERIFY(game.window()->isVisible() && game.window()->isEnabled());
        QCOMPARE(game.text("Label_description"), title);
        QVERIFY(game.shown(QStringLiteral("Label%1").arg(level + 1)));
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));
        QCOMPARE(game.env.clock().runningTimers(), 0);
        if (level == 3)
            QCOMPARE(game.text("Label_best_score"), QStringLiteral("340"));
    }

    // No shows the stopped game at the same level; Play replays it.
    void wonNoReturnsToTheStoppedGame()
    {
        TrebleGame game;
        game.env.writeFile(RecordFile::niveauSol, "2\r\n");
        game.finishLevel(2, 260);
        game.clickIn(kWon, "Image_non");
        QVERIFY(!game.env.forms().isLoaded(kWon));
        QVERIFY(game.window()->isVisible());
        QVERIFY(game.shown("Label2"));
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));
        QVERIFY(game.visibleNotes().isEmpty());
        QCOMPARE(game.env.clock().runningTimers(), 0);
        QCOMPARE(game.env.readFile(RecordFile::niveauSol), QByteArray("3\r\n"));
        game.play();
        QCOMPARE(game.text("Label_description"), QStringLiteral("LEVEL 2"));
        QVERIFY(game.timer("Timer_temps")->isRunning());
    }

    // The lost dialog names the lost level in its top line, in each edition's own controls.
    void lostDialogNamesTheLevel_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("topName");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("questionName");
        QTest::addColumn<QString>("question");
        QTest::newRow("en 1") << Edition::English << 1 << "Label3" << "The first level was not reached!" << "Label1"
                              << "Do you want to play again?";
        QTest::newRow("en 2") << Edition::English << 2 << "Label3" << "The second level was not reached!" << "Label1"
                              << "Do you want to play again?";
        QTest::newRow("en 3") << Edition::English << 3 << "Label3" << "The third level was not reached!" << "Label1"
                              << "Do you want to play again?";
        QTest::newRow("fr 1") << Edition::French << 1 << "Label1" << "Le premier niveau n'a pas été atteint!"
                              << "Label2" << "Veux-tu recommencer?";
        QTest::newRow("fr 2") << Edition::French << 2 << "Label1" << "Le second niveau n'a pas été atteint!"
                              << "Label2" << "Veux-tu recommencer?";
        QTest::newRow("fr 3") << Edition::French << 3 << "Label1" << "Le troisième niveau n'a pas été atteint!"
                              << "Label2" << "Veux-tu recommencer?";
    }
    void lostDialogNamesTheLevel()
    {
        QFETCH(Edition, edition);
        QFETCH(int, level);
        QFETCH(QString, topName);
        QFETCH(QString, top);
        QFETCH(QString, questionName);
        QFETCH(QString, question);
        TrebleGame game(edition);
        game.env.writeFile(RecordFile::niveauSol, "3\r\n");
        game.finishLevel(level, 199);
        Form* lost = game.dialog(kLost);
        QVERIFY(lost && lost->isVisible());
        QCOMPARE(lost->control<QLabel>(topName)->text(), top);
        QCOMPARE(lost->control<QLabel>(questionName)->text(), question);
        QVERIFY(!game.window()->isVisible());
        QCOMPARE(game.env.clock().runningTimers(), 0);
        QVERIFY(game.env.sound().played().indexOf(101) < 0);
        QCOMPARE(game.env.readFile(RecordFile::niveauSol), QByteArray("3\r\n"));
        QCOMPARE(game.board()->refreshes, 0);
    }

    // Yes lays the same level out again, waiting for Play.
    void lostYesSetsUpTheSameLevel()
    {
        TrebleGame game;
        game.finishLevel(3, 40);
        game.clickIn(kLost, "Image_oui");
        QVERIFY(!game.env.forms().isLoaded(kLost));
        QVERIFY(game.window()->isVisible() && game.window()->isEnabled());
        QVERIFY(game.shown("Label3"));
        QCOMPARE(game.text("Text_temps"), QStringLiteral("60"));
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // No closes the game and shows the board as it was; the next visit starts with effects on.
    void lostNoReturnsToTheBoard()
    {
        TrebleGame game;
        game.env.writeFile(RecordFile::niveauSol, "2\r\n");
        game.launch(1);
        game.click("Image_son");
        game.board()->hide();
        game.board()->setCursor(Qt::WaitCursor);
        game.play();
        game.env.advance(60000);
        game.clickIn(kLost, "Image_non");
        QVERIFY(!game.loaded());
        QVERIFY(!game.env.forms().isLoaded(kLost));
        QVERIFY(game.board()->isVisible());
        QCOMPARE(game.board()->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(game.board()->refreshes, 0);
        QCOMPARE(game.env.readFile(RecordFile::niveauSol), QByteArray("2\r\n"));
        game.launch(1);
        QCOMPARE(game.command("Command_son")->caption(), QStringLiteral("Sans &bruitages"));
    }

    // No goes back as every way back does: the game window is unloaded, then the dialog, and
    // only then the board shows, so the board never comes up over a game or a dialog.
    void lostNoUnloadsGameThenDialogThenShowsBoard()
    {
        TrebleGame game;
        game.finishLevel(1, 0);
        game.board()->hide();
        UnloadOrder order(game.env.forms(), game.board(), game.dialog(kLost));
        game.clickIn(kLost, "Image_non");
        QVERIFY(order.dialogHidden && order.boardShown);
        QVERIFY2(!order.gameLoadedAsDialogWent, "the game window goes before the dialog");
        QVERIFY2(!order.gameLoadedAsBoardCame && !order.dialogLoadedAsBoardCame, "the board shows last");
    }

    // A level lost twice opens the dialog afresh each time, with the same texts.
    void lostTwiceOpensAfresh()
    {
        TrebleGame game;
        game.finishLevel(1, 0);
        game.clickIn(kLost, "Image_oui");
        game.play();
        game.env.advance(60000);
        Form* second = game.dialog(kLost);
        QVERIFY(second && second->isVisible());
        QCOMPARE(second->control<QLabel>("Label3")->text(), QStringLiteral("The first level was not reached!"));
        QCOMPARE(second->control<QLabel>("Label1")->text(), QStringLiteral("Do you want to play again?"));
    }

    // A learner may minimise the game during a level, or the board before it; whichever window a
    // dialog's button shows must come back in its normal state and in front, or a window manager
    // without a taskbar leaves nothing of the program on screen.
    void aWindowShownByADialogComesBackFromMinimised_data()
    {
        QTest::addColumn<const ClefTable*>("clef");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("boardComesBack");
        for (const ClefTable* clef : {&trebleClef(), &bassClef(), &grandStaff()}) {
            QTest::addRow("%s Yes", clef->wonDialog) << clef << 200 << "Image_oui" << false;
            QTest::addRow("%s No", clef->wonDialog) << clef << 200 << "Image_non" << false;
            QTest::addRow("%s Yes", clef->lostDialog) << clef << 199 << "Image_oui" << false;
            QTest::addRow("%s No", clef->lostDialog) << clef << 199 << "Image_non" << true;
        }
    }
    void aWindowShownByADialogComesBackFromMinimised()
    {
        QFETCH(const ClefTable*, clef);
        QFETCH(int, points);
        QFETCH(QString, button);
        QFETCH(bool, boardComesBack);
        const std::unique_ptr<ReadingGame> game = gameOf(*clef);
        // The board hides itself as it launches the game; minimised first, it stays so.
        game->board()->showMinimized();
        game->board()->hide();
        game->launch(1);
        game->play();
        game->window()->showMinimized();
        QVERIFY(game->window()->isMinimized());
        game->control("Text_points")->setText(QString::number(points));
        game->env.advance(60000);
        const QString dialog = QString::fromUtf8(points >= 200 ? clef->wonDialog : clef->lostDialog);
        QVERIFY(game->dialog(dialog));
        TestEnv::click(game->dialog(dialog)->control<QWidget>(button));
        QWidget* back = boardComesBack ? static_cast<QWidget*>(game->board()) : game->window();
        QVERIFY(back->isVisible());
        QVERIFY2(!(back->windowState() & Qt::WindowMinimized), "the window came back minimised");
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), back);
    }

    // The dialogs' picture buttons bear Yes and No, or Oui and Non, and press like every button.
    void dialogButtonsPress()
    {
        TrebleGame game(Edition::French);
        game.finishLevel(1, 0);
        Form* lost = game.dialog(kLost);
        QCOMPARE(lost->size(), QSize(245, 209));
        auto* yes = lost->control<PictureButton>("Image_oui");
        QTest::mousePress(yes, Qt::LeftButton);
        QCOMPARE(yes->pixmap().toImage(), yes->pressedPicture().toImage());
        QTest::mouseRelease(yes, Qt::LeftButton, {}, QPoint(-5, -5)); // released outside: no click
        QCOMPARE(yes->pixmap().toImage(), yes->normalPicture().toImage());
        QVERIFY(game.env.forms().isLoaded(kLost));
    }

};

QTEST_MAIN(ReadingDialogsTest)
#include "tst_reading_dialogs.moc"
