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
    explicit Journey(Edition edition, const reading::ClefTable& clef) : env(edition), clef(clef) {}

    TestEnv env;
    const reading::ClefTable& clef;

    Form* board() { return env.forms().get(QStringLiteral("Form_tableau")); }
    Form* game() { return env.forms().get(QString::fromUtf8(clef.window)); }
    Form* wonDialog() { return env.forms().loaded(QString::fromUtf8(clef.wonDialog)); }
    QWidget* onBoard(const char* name) { return board()->control<QWidget>(QString::fromLatin1(name)); }
    QWidget* inGame(const QString& name) { return game()->control<QWidget>(name); }

    void click(QWidget* control) { TestEnv::click(control); }
    void openBoard() { env.forms().show(QStringLiteral("Form_tableau")); }

    void answerRight()
    {
        static const char* pictures[] = {"Image_do", "Image_re", "Image_mi", "Image_fa", "Image_sol", "Image_la", "Image_si"};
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
        QTest::addColumn<bool>("bass");
        QTest::newRow("treble, English") << Edition::English << false;
        QTest::newRow("treble, French") << Edition::French << false;
        QTest::newRow("bass, English") << Edition::English << true;
        QTest::newRow("bass, French") << Edition::French << true;
    }
    void winningLevelOneUnlocksLevelTwoOnTheBoard()
    {
        QFETCH(Edition, edition);
        QFETCH(bool, bass);
        Journey road(edition, bass ? reading::bassClef() : reading::trebleClef());
        const char* picture = bass ? "Image_cle_fa" : "Image_cle_sol";
        const char* first = bass ? "Fa1" : "Sol1";
        const char* second = bass ? "Fa2" : "Sol2";
        const QString levelFile = QString::fromUtf8(road.clef.levelFile);

        road.openBoard();
        road.click(road.onBoard(picture));
        QVERIFY(!ownEnabled(road.onBoard(second)));
        road.click(road.onBoard(first));
        QVERIFY(road.board()->isHidden());
        QVERIFY(road.game()->isVisible());

        road.click(road.inGame(QStringLiteral("Image_recommencer")));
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

    // Back from a game shows the board again on the panel the game came from.
    void backReturnsToTheLaunchPanel()
    {
        Journey road(Edition::English, reading::trebleClef());
        road.openBoard();
        road.click(road.onBoard("Image_cle_sol"));
        road.click(road.onBoard("Sol1"));
        road.click(road.inGame(QStringLiteral("Image_retour")));
        QVERIFY(!road.env.forms().isLoaded(QStringLiteral("Form_lecture_sol")));
        QVERIFY(road.board()->isVisible());
        QVERIFY(ownVisible(road.onBoard("Sol1")));
    }
};

QTEST_MAIN(JourneyTest)
#include "tst_journey.moc"
