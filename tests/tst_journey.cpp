/*
 * Drives whole learner journeys through the real board and reading-game windows, on the fixture's
 * simulated clock and files. Journey ties one TestEnv to one clef table. The table's fields name
 * the game window, its won dialog and its level file, and its rows tell which answer matches the
 * note on the staff. Tests open the board, click their way into a level, answer, advance time, and
 * then check the windows, the controls, the saved files, the played sounds and the running timers.
 */
#include <QLabel>
#include <QTest>

#include "fixture/test_env.h"
#include "forms/flags.h"
#include "forms/hidden_command.h"
#include "reading/clef.h"

using namespace kz;
using kz::test::TestEnv;

namespace {

// A learner's road through the real board and a real reading game.
struct Journey {
    // The clef table is held by reference, so the caller's table must outlive the Journey.
    explicit Journey(Edition edition, const reading::ClefTable& clef) : env(edition), clef(clef) {}

    TestEnv env;
    const reading::ClefTable& clef;

    Form* board() { return env.forms().get(QStringLiteral("Form_tableau")); }
    // get builds the game window if it is not loaded. wonDialog uses loaded() instead, which the
    // tests treat as possibly null until the dialog exists.
    Form* game() { return env.forms().get(QString::fromUtf8(clef.window)); }
    Form* wonDialog() { return env.forms().loaded(QString::fromUtf8(clef.wonDialog)); }
    QWidget* onBoard(const QString& name) { return board()->control<QWidget>(name); }
    QWidget* inGame(const QString& name) { return game()->control<QWidget>(name); }

    void click(QWidget* control) { TestEnv::click(control); }
    void openBoard() { env.forms().show(QStringLiteral("Form_tableau")); }

    void answerRight()
    {
        // Indexed by the row's note name cast to int, so this order must follow that enumeration,
        // do through si.
        static const char* pictures[] = {"Image_do", "Image_re", "Image_mi", "Image_fa", "Image_sol", "Image_la", "Image_si"};
        // Answers the first row whose note picture is shown. If no row shows one, the test fails.
        for (int row = 0; row < int(clef.rows.size()); ++row) {
            if (ownVisible(inGame(QStringLiteral("Image_note(%1)").arg(row)))) {
                click(inGame(QString::fromLatin1(pictures[int(clef.rows[row].name)])));
                return;
            }
        }
        QFAIL("no note on the staff");
    }
};

} // namespace

class JourneyTest : public QObject {
    Q_OBJECT

private slots:
    // The road every learner takes first: board, level 1, twenty right answers in sixty seconds,
    // the won dialog, and level 2 unlocked on the board, with the progress saved.
    void winningLevelOneUnlocksLevelTwoOnTheBoard_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<const reading::ClefTable*>("clef");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        for (Edition edition : {Edition::English, Edition::French}) {
            const char* tag = edition == Edition::English ? "English" : "French";
            // Each row gives the board picture that opens the clef's panel, then the entries of
            // its levels 1 and 2.
            QTest::addRow("treble, %s", tag) << edition << &reading::trebleClef() << "Image_cle_sol" << "Sol1" << "Sol2";
            QTest::addRow("bass, %s", tag) << edition << &reading::bassClef() << "Image_cle_fa" << "Fa1" << "Fa2";
            QTest::addRow("grand staff, %s", tag) << edition << &reading::grandStaff() << "Image_solfa" << "Solfa1"
                                                  << "Solfa2";
        }
    }
    void winningLevelOneUnlocksLevelTwoOnTheBoard()
    {
        QFETCH(Edition, edition);
        QFETCH(const reading::ClefTable*, clef);
        QFETCH(QString, picture);
        QFETCH(QString, first);
        QFETCH(QString, second);
        Journey road(edition, *clef);
        const QString levelFile = QString::fromUtf8(road.clef.levelFile);

        road.openBoard();
        road.click(road.onBoard(picture));
        // Level 2 stays locked until level 1 is won.
        QVERIFY(!ownEnabled(road.onBoard(second)));
        road.click(road.onBoard(first));
        QVERIFY(road.board()->isHidden());
        QVERIFY(road.game()->isVisible());

        road.click(road.inGame(QStringLiteral("Image_recommencer")));
        // Twenty answers 2.5 s apart take 50 s, and the further 15 s pass the sixty-second mark.
        // By then the won dialog is up and the level file holds 2.
        for (int i = 0; i < 20; ++i) {
            road.answerRight();
            road.env.advance(2500);
        }
        road.env.advance(15000);
        QVERIFY(road.wonDialog() && road.wonDialog()->isVisible());
        QCOMPARE(road.env.readFile(levelFile), QByteArray("2\r\n"));
        QVERIFY(ownEnabled(road.onBoard(second)));
        QVERIFY(road.env.sound().played().contains(SoundNumber::son_victoire));
    }

    // The grand staff's road: level 1 won, Yes sets the chase up in the same window; Back leads
    // to the board, where the unlocked level-2 entry opens the chase directly.
    void grandStaffRoadToTheChase()
    {
        Journey road(Edition::English, reading::grandStaff());
        // A stored best of 70 must appear on the game's score bar once Yes sets the chase up.
        road.env.writeFile(QStringLiteral("scores/solfa.txt"), "70\r\n");
        road.openBoard();
        road.click(road.onBoard("Image_solfa"));
        road.click(road.onBoard("Solfa1"));
        road.click(road.inGame(QStringLiteral("Image_recommencer")));
        for (int i = 0; i < 20; ++i)
            road.answerRight();
        road.env.advance(60000);
        // While the won dialog is up, the game window is hidden and disabled; Yes shows and
        // enables it again.
        QVERIFY(!road.game()->isVisible() && !road.game()->isEnabled());
        road.click(road.wonDialog()->control<QWidget>(QStringLiteral("Image_oui")));
        QVERIFY(road.game()->isVisible() && road.game()->isEnabled());
        QVERIFY(ownVisible(road.inGame(QStringLiteral("Label4"))));
        QCOMPARE(road.game()->control<QLabel>(QStringLiteral("Label_best_score"))->text(), QStringLiteral("70"));

        road.click(road.inGame(QStringLiteral("Image_retour")));
        QVERIFY(road.board()->isVisible());
        road.click(road.onBoard("Solfa2"));
        QVERIFY(road.board()->isHidden());
        QVERIFY(road.game()->isVisible());
        QCOMPARE(road.game()->control<QLabel>(QStringLiteral("Label_description"))->text(), QStringLiteral("LEVEL 2"));
        road.click(road.inGame(QStringLiteral("Image_recommencer")));
        QVERIFY(ownVisible(road.inGame(QStringLiteral("Image_pacman"))));
        // The chase, once started with Image_recommencer, leaves four timers running on the clock.
        QCOMPARE(road.env.clock().runningTimers(), 4);
    }

    // Back from a game shows the board again on the panel the game came from.
    void backReturnsToTheLaunchPanel()
    {
        Journey road(Edition::English, reading::trebleClef());
        road.openBoard();
        road.click(road.onBoard("Image_cle_sol"));
        road.click(road.onBoard("Sol1"));
        road.click(road.inGame(QStringLiteral("Image_retour")));
        // Back unloads the game window rather than hiding it, and the board shows again with the
        // treble panel's Sol1 entry visible.
        QVERIFY(!road.env.forms().isLoaded(QStringLiteral("Form_lecture_sol")));
        QVERIFY(road.board()->isVisible());
        QVERIFY(ownVisible(road.onBoard("Sol1")));
    }
};

QTEST_MAIN(JourneyTest)
#include "tst_journey.moc"
