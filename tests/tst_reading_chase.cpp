#include <QDir>
#include <QPixmap>
#include <algorithm>

#include "common/artwork.h"
#include "common/notation.h"
#include "records/records.h"
#include "forms/geometry.h"
#include "reading/chase.h"
#include "reading_fixture.h"

using namespace kz;
using namespace kz::reading;
using kz::test::TestEnv;
using kz::test::TrebleGame;

namespace {

using enum NoteName;

using kz::test::kStartLeft;
using kz::test::kPacmanStart;
using kz::test::kStepMs;

using ChaseGame = kz::test::ChaseOf<TrebleGame>;
using BassChaseGame = kz::test::ChaseOf<kz::test::BassGame>;
using GrandChaseGame = kz::test::ChaseOf<kz::test::GrandGame>;

enum class Game { Treble, Bass, Grand };

// When the learner turns the effects off, if at all.
enum class Effects { On, OffBeforePlay, OffMidChase };

// Runs a check on a fresh chase of one of the reading games.
template <class Check>
void onChase(Game which, Edition edition, Check check)
{
    switch (which) {
    case Game::Treble: {
        ChaseGame game(edition);
        check(game);
        break;
    }
    case Game::Bass: {
        BassChaseGame game(edition);
        check(game);
        break;
    }
    case Game::Grand: {
        GrandChaseGame game(edition);
        check(game);
        break;
    }
    }
}

template <class Check>
void onChase(Game which, Check check)
{
    onChase(which, Edition::English, check);
}

// The rows of a picture whose first column is painted: its ledger lines, which cross the picture.
QList<int> paintedRowsAtTheLeftEdge(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (qAlpha(image.pixel(0, y)) > 0)
            rows.append(y);
    }
    return rows;
}

// The first and last rows of a column where the ghost's body (orange or its brown outline) shows.
std::pair<int, int> bodyRowsOfColumn(const QImage& image, int x)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QColor c = image.pixelColor(x, y);
        if (c.alpha() > 128 && c.red() > c.green() + 30 && c.blue() < 80) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return {first, last};
}

// How many ledger lines each holder's pattern has.
int linesOf(Holder holder)
{
    switch (holder) {
    case Holder::None:
    case Holder::Plain: return 0;
    case Holder::Through:
    case Holder::OneBelow:
    case Holder::OneAbove: return 1;
    case Holder::ThroughAndBelow:
    case Holder::TwoBelow:
    case Holder::TwoHeadOnLower:
    case Holder::TwoAbove: return 2;
    case Holder::ThreeAbove: return 3;
    }
    return -1;
}

} // namespace

class ReadingChaseTest : public QObject {
    Q_OBJECT

private slots:
    // A chase turn draws a target, numbers it in numero_note, marks it alone and sends it from the
    // start line with its pitch, the pitch of the first row at the ghost's Top: a black copy at its
    // red twin's Top is found there, and sounds the same.
    void turnSendsTheTargetFromTheStartLine_data()
    {
        QTest::addColumn<Game>("which");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("ghostTop");
        QTest::addColumn<int>("pacmanTop");
        QTest::addColumn<int>("sound");
        QTest::newRow("F3, three lines above") << Game::Treble << 6 << 7 << 4245 << 4325 << 212;
        QTest::newRow("D4, plain") << Game::Treble << 9 << 10 << 4035 << 3935 << 223;
        QTest::newRow("G3, black copy at its own Top") << Game::Treble << 20 << 21 << 4155 << 4235 << 213;
        QTest::newRow("C4, found at its red twin") << Game::Treble << 21 << 22 << 4215 << 4115 << 222;
        QTest::newRow("C6, top row") << Game::Treble << 25 << 26 << 2790 << 2690 << 236;
        QTest::newRow("bass D2, one line above") << Game::Bass << 6 << 7 << 3945 << 4025 << 203;
        QTest::newRow("bass E2, one line through") << Game::Bass << 7 << 8 << 4095 << 3995 << 204;
        QTest::newRow("bass A2, plain") << Game::Bass << 9 << 10 << 3795 << 3695 << 207;
        QTest::newRow("bass D4, one line below") << Game::Bass << 16 << 17 << 2865 << 2765 << 223;
        QTest::newRow("bass E4, through and below") << Game::Bass << 17 << 18 << 2775 << 2675 << 224;
        QTest::newRow("bass C2, found at its red twin") << Game::Bass << 18 << 19 << 4035 << 4115 << 202;
        QTest::newRow("bass C3, found at its red twin") << Game::Bass << 20 << 21 << 3615 << 3515 << 209;
        QTest::newRow("bass F3, at its own Top") << Game::Bass << 21 << 22 << 3345 << 3245 << 212;
        QTest::newRow("bass C4, one line through") << Game::Bass << 22 << 23 << 2970 << 2870 << 222;
        QTest::newRow("bass F4, top row") << Game::Bass << 23 << 24 << 2640 << 2540 << 225;
        // The grand staff draws over all 38 places, and numero_note is the target's row itself.
        QTest::newRow("grand A1, three lines above") << Game::Grand << 0 << 0 << 4605 << 4685 << 200;
        QTest::newRow("grand D2, one line above") << Game::Grand << 3 << 3 << 4350 << 4430 << 203;
        QTest::newRow("grand bass G3, plain") << Game::Grand << 13 << 13 << 3675 << 3575 << 213;
        QTest::newRow("grand treble G3, two lines above") << Game::Grand << 19 << 19 << 2970 << 3050 << 213;
        QTest::newRow("grand treble B3, one line above") << Game::Grand << 21 << 21 << 2760 << 2840 << 215;
        QTest::newRow("grand treble C4, one line through") << Game::Grand << 22 << 22 << 2910 << 2810 << 222;
        QTest::newRow("grand D6, top row") << Game::Grand << 37 << 37 << 1500 << 1400 << 237;
    }
    void turnSendsTheTargetFromTheStartLine()
    {
        QFETCH(Game, which);
        QFETCH(int, row);
        QFETCH(int, numero);
        QFETCH(int, ghostTop);
        QFETCH(int, pacmanTop);
        QFETCH(int, sound);
        onChase(which, [&](auto& game) {
            game.start(row);
            QCOMPARE(game.state().numero_note, numero);
            QCOMPARE(game.target(), row);
            // The rows the chase never asks keep their design flag.
            for (int other = 0; other < int(game.clef().rows.size()); ++other) {
                if (!game.clef().chaseRows.contains(other))
                    QVERIFY(ownEnabled(game.note(other)));
            }
            QVERIFY(game.visibleNotes().isEmpty());
            QVERIFY(ownVisible(game.ghost()) && ownVisible(game.pacman()));
            QCOMPARE(leftTwips(game.ghost()), kStartLeft);
            QCOMPARE(leftTwips(game.pacman()), kPacmanStart);
            QCOMPARE(topTwips(game.ghost()), ghostTop);
            QCOMPARE(topTwips(game.pacman()), pacmanTop);
            QCOMPARE(game.ghost()->pixmap().cacheKey(), game.chase().ghostPicture(row).cacheKey());
            // On screen the ghost's picture reaches past its frame by as much as it was drawn to.
            QCOMPARE(game.ghost()->geometry(),
                     QRect(twipsToPixels(kStartLeft), twipsToPixels(game.clef().rows[row].top) - notation::kNoteOverhangPixels,
                           32, 32 + 2 * notation::kNoteOverhangPixels));
            QCOMPARE(game.env.sound().played(), QList<int>{sound});
            for (const char* name : {"Timer_kadenzola", "Timer_pacman", "Timer_temps", "Timer_image_pacman"})
                QVERIFY2(game.timer(name)->isRunning(), name);
            QCOMPARE(game.timer("Timer_pacman")->interval(), kStepMs);
        });
    }

    // Every target's ghost carries its holder's ledger lines exactly where the staff puts them
    // for that row, with the body on the note's place, on either clef.
    void ghostPicturesCarryTheirRowsLedgerLines_data()
    {
        QTest::addColumn<Game>("which");
        QTest::newRow("treble") << Game::Treble;
        QTest::newRow("bass") << Game::Bass;
        QTest::newRow("grand staff") << Game::Grand;
    }
    void ghostPicturesCarryTheirRowsLedgerLines()
    {
        QFETCH(Game, which);
        onChase(which, [](auto& game) { checkGhostPictures(game.chase(), game.clef()); });
    }

    // The holders are named, hidden pictures; the start line is Image_pacman10's Left.
    void holdersAsDesigned()
    {
        ChaseGame game;
        for (const char* name : {"Image_pacman10", "image_pacman2", "Image_pacman3", "Image_pacman4", "Image_pacman5",
                                 "Image_pacman6", "image_pacman7", "image_pacman8", "image_pacman9"}) {
            QLabel* holder = game.control(QString::fromLatin1(name));
            QVERIFY2(holder && !ownVisible(holder) && !holder->pixmap().isNull(), name);
        }
        QCOMPARE(leftTwips(game.control("Image_pacman10")), kStartLeft);
        QCOMPARE(game.control("Image_bigman1")->pixmap().toImage(), artwork::pacman(true, {32, 32}).toImage());
        QCOMPARE(game.control("Image_bigman2")->pixmap().toImage(), artwork::pacman(false, {32, 32}).toImage());
        QVERIFY(!ownVisible(game.control("Image_bigman1")) && !ownVisible(game.control("Image_bigman2")));
        QVERIFY(game.pacman()->pixmap().isNull()); // no picture until the mouth first moves

        game.launch(4);
        QCOMPARE(game.ghost()->pixmap().cacheKey(), game.control("Image_pacman10")->pixmap().cacheKey());
        QVERIFY(ownVisible(game.pacman()) && game.pacman()->pixmap().isNull());
    }

    // Left alone, the ghost vanishes and Pacman arrives at the staff's left end: on the treble
    // staff (Left 780) at the 15th and 17th steps, on the bass staff (Left 600) at the 15th and
    // 18th, on the grand staff (Left 525) at the 16th and 18th. The arrival costs 3 points and a
    // life and sends the same note again as it was, with its pitch, without the error sound.
    void idleChaseVanishesThenArrives_data()
    {
        QTest::addColumn<Game>("which");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("vanishStep");
        QTest::addColumn<int>("arrivalStep");
        QTest::addColumn<int>("sound");
        QTest::addColumn<int>("ghostTop");
        QTest::addColumn<int>("pacmanTop");
        QTest::newRow("treble A5") << Game::Treble << 17 << 15 << 17 << 234 << 3000 << 2900;
        QTest::newRow("bass E2, one line through") << Game::Bass << 7 << 15 << 18 << 204 << 4095 << 3995;
        QTest::newRow("bass C2, Pacman below") << Game::Bass << 18 << 15 << 18 << 202 << 4035 << 4115;
        QTest::newRow("bass A2, plain") << Game::Bass << 9 << 15 << 18 << 207 << 3795 << 3695;
        QTest::newRow("grand A1, Pacman below") << Game::Grand << 0 << 16 << 18 << 200 << 4605 << 4685;
        QTest::newRow("grand D6, two lines below") << Game::Grand << 37 << 16 << 18 << 237 << 1500 << 1400;
    }
    void idleChaseVanishesThenArrives()
    {
        QFETCH(Game, which);
        QFETCH(int, row);
        QFETCH(int, vanishStep);
        QFETCH(int, arrivalStep);
        QFETCH(int, sound);
        QFETCH(int, ghostTop);
        QFETCH(int, pacmanTop);
        onChase(which, [&](auto& game) {
            game.start(row);
            const QPixmap picture = game.ghost()->pixmap();
            game.env.advance((vanishStep - 1) * kStepMs);
            QCOMPARE(leftTwips(game.ghost()), kStartLeft - 400 * (vanishStep - 1));
            QCOMPARE(leftTwips(game.pacman()), kPacmanStart - 460 * (vanishStep - 1));
            QVERIFY(ownVisible(game.ghost()));
            game.env.advance(kStepMs);
            QCOMPARE(leftTwips(game.ghost()), kStartLeft - 400 * vanishStep);
            QVERIFY(!ownVisible(game.ghost()));
            game.env.advance((arrivalStep - vanishStep - 1) * kStepMs);
            QCOMPARE(leftTwips(game.ghost()), kStartLeft - 400 * (arrivalStep - 1));
            QCOMPARE(leftTwips(game.pacman()), kPacmanStart - 460 * (arrivalStep - 1));
            QVERIFY(ownVisible(game.pacman()));
            QCOMPARE(game.points(), 0);
            QCOMPARE(game.lives(), 3);
            game.env.sound().clear();

            game.env.advance(kStepMs);
            QCOMPARE(game.points(), -3);
            QVERIFY(!game.shown("Image_vie3") && game.shown("Image_vie2") && game.shown("Image_vie1"));
            QCOMPARE(game.env.sound().played(), QList<int>{sound});
            QVERIFY(ownVisible(game.ghost()) && ownVisible(game.pacman()));
            QCOMPARE(leftTwips(game.ghost()), kStartLeft);
            QCOMPARE(leftTwips(game.pacman()), kPacmanStart);
            QCOMPARE(topTwips(game.ghost()), ghostTop);
            QCOMPARE(topTwips(game.pacman()), pacmanTop);
            QCOMPARE(game.ghost()->pixmap().cacheKey(), picture.cacheKey());
            QCOMPARE(game.target(), row);
            QCOMPARE(game.state().numero_note, row + game.clef().numeroOfTarget);

            // The note is the same question after the arrival: another name is wrong, its own right.
            game.answerTargetWrongly();
            QCOMPARE(game.points(), -6);
            QCOMPARE(game.lives(), 1);
            QCOMPARE(game.target(), row);
            game.answerTarget();
            QCOMPARE(game.points(), 4);
        });
    }

    // Three arrivals take the icons right to left; the fourth sets the hidden clock to "0" and the
    // countdown's next tick ends the chase in the window itself, with no dialog. At 500 ms a step
    // the treble arrivals (17th step) come at 8.5, 17 and 25.5 s, the grand staff's (18th) at 9, 18
    // and 27 s; the speed-up to 450 ms at 30 s restarts the step, so the fourth comes at 34.05 s, or
    // 35.85 s. Only the English treble end clears the points.
    void fourthLossEndsTheChaseAtTheNextTick_data()
    {
        QTest::addColumn<Game>("which");
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("arrivalMs");
        QTest::addColumn<int>("fourthArrivalMs");
        QTest::addColumn<QString>("pointsAfter");
        QTest::newRow("English clears the points") << Game::Treble << Edition::English << 10 << 8500 << 34050 << "0";
        QTest::newRow("French keeps them") << Game::Treble << Edition::French << 10 << 8500 << 34050 << "-12";
        QTest::newRow("grand staff, English keeps them")
            << Game::Grand << Edition::English << 30 << 9000 << 35850 << "-12";
        QTest::newRow("grand staff, French keeps them")
            << Game::Grand << Edition::French << 30 << 9000 << 35850 << "-12";
    }
    void fourthLossEndsTheChaseAtTheNextTick()
    {
        QFETCH(Game, which);
        QFETCH(Edition, edition);
        QFETCH(int, row);
        QFETCH(int, arrivalMs);
        QFETCH(int, fourthArrivalMs);
        QFETCH(QString, pointsAfter);
        onChase(which, edition, [&](auto& game) {
            game.start(row);
            game.env.advance(arrivalMs);
            QVERIFY(!game.shown("Image_vie3") && game.shown("Image_vie2"));
            game.env.advance(arrivalMs);
            QVERIFY(!game.shown("Image_vie2") && game.shown("Image_vie1"));
            game.env.advance(arrivalMs);
            QCOMPARE(game.lives(), 0);
            QCOMPARE(game.text("Text_temps"), QString::number(1000 - 3 * arrivalMs / 1000));
            game.env.advance(fourthArrivalMs - 1 - 3 * arrivalMs);
            QCOMPARE(game.timer("Timer_pacman")->interval(), 450);
            QCOMPARE(game.points(), -9);
            game.env.advance(1);
            QCOMPARE(game.points(), -12);
            QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
            const int nextTick = (fourthArrivalMs / 1000 + 1) * 1000;
            game.env.advance(nextTick - fourthArrivalMs - 1);
            QVERIFY(game.running());
            QVERIFY(!game.shown("Label_fin_du_jeu"));
            game.env.advance(1);
            QVERIFY(!game.running());
            QCOMPARE(game.env.clock().runningTimers(), 0);
            QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
            QCOMPARE(game.text("Label_fin_du_jeu_score"), QStringLiteral("SCORE"));
            QCOMPARE(game.text("Label_resultat_score"), QStringLiteral("-12"));
            QCOMPARE(game.text("Text_points"), pointsAfter);
            for (const char* end : {"Label_fin_du_jeu", "Label_fin_du_jeu_score", "Label_resultat_score"})
                QVERIFY2(game.shown(end), end);
            QVERIFY(game.window()->isVisible() && game.window()->isEnabled());
            for (const char* dialog : {game.clef().wonDialog, game.clef().lostDialog})
                QVERIFY2(!game.env.forms().isLoaded(QString::fromUtf8(dialog)), dialog);
            QVERIFY(!game.env.fileExists(QString::fromUtf8(game.clef().scoreFile)));
            // The sprites stay where the end found them, and answers count no more.
            const int ghostLeft = leftTwips(game.ghost());
            game.env.advance(5000);
            QCOMPARE(leftTwips(game.ghost()), ghostLeft);
            game.answerTarget();
            QCOMPARE(game.text("Text_points"), pointsAfter);
        });
    }

    // The end compares the points with the game's own best score, read at the set-up; only a
    // higher score is a new best, cheered (with effects on) and kept with its sign, and the other
    // games' best scores are left alone.
    void endVerdictAndBestScore_data()
    {
        QTest::addColumn<Game>("which");
        QTest::addColumn<QString>("file");
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QByteArray>("best");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("effectsOn");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QByteArray>("fileAfter");
        QTest::addColumn<bool>("cheered");
        const Edition en = Edition::English;
        const Edition fr = Edition::French;
        const QList<std::tuple<Game, const char*, QString>> games{
            {Game::Treble, "treble", RecordFile::scoreSol}, {Game::Grand, "grand staff", RecordFile::scoreSolFa}};
        for (const auto& [which, tag, file] : games) {
            QTest::addRow("%s, equal best", tag) << which << file << en << QByteArray("40\r\n") << 40 << true << "SCORE"
                                                 << QByteArray("40\r\n") << false;
            QTest::addRow("%s, one more", tag) << which << file << en << QByteArray("40\r\n") << 41 << true
                                               << "NEW SCORE" << QByteArray("41\r\n") << true;
            QTest::addRow("%s, one more, effects off", tag) << which << file << en << QByteArray("40\r\n") << 41
                                                            << false << "NEW SCORE" << QByteArray("41\r\n") << false;
            QTest::addRow("%s, negative new best", tag) << which << file << en << QByteArray("-12\r\n") << -9 << true
                                                        << "NEW SCORE" << QByteArray("-9\r\n") << true;
            QTest::addRow("%s, negative, below the best", tag) << which << file << en << QByteArray("0\r\n") << -3
                                                               << true << "SCORE" << QByteArray("0\r\n") << false;
            QTest::addRow("%s, French equal", tag) << which << file << fr << QByteArray("40\r\n") << 40 << true
                                                   << "SCORE" << QByteArray("40\r\n") << false;
            QTest::addRow("%s, French new best", tag) << which << file << fr << QByteArray("40\r\n") << 1230 << true
                                                      << "NOUVEAU SCORE" << QByteArray("1230\r\n") << true;
        }
    }
    void endVerdictAndBestScore()
    {
        QFETCH(Game, which);
        QFETCH(QString, file);
        QFETCH(Edition, edition);
        QFETCH(QByteArray, best);
        QFETCH(int, points);
        QFETCH(bool, effectsOn);
        QFETCH(QString, verdict);
        QFETCH(QByteArray, fileAfter);
        QFETCH(bool, cheered);
        onChase(which, edition, [&](auto& game) {
            QStringList others;
            for (const char* other : {RecordFile::scoreSol, RecordFile::scoreFa, RecordFile::scoreSolFa}) {
                if (file != QLatin1String(other))
                    others.append(QString::fromLatin1(other));
            }
            for (const QString& other : others)
                game.env.writeFile(other, "900\r\n");
            game.env.writeFile(file, best);
            game.launch(game.clef().levelCount());
            if (!effectsOn)
                game.click("Image_son");
            game.pushTarget(game.clef().chaseRows.first + 7);
            game.play();
            game.env.sound().clear();
            game.endWith(points);
            QCOMPARE(game.text("Label_fin_du_jeu"), edition == Edition::English ? QStringLiteral("End of the game")
                                                                                 : QStringLiteral("Fin du jeu"));
            QCOMPARE(game.text("Label_fin_du_jeu_score"), verdict);
            QCOMPARE(game.text("Label_resultat_score"), QString::number(points));
            QCOMPARE(game.env.readFile(file), fileAfter);
            for (const QString& other : others)
                QCOMPARE(game.env.readFile(other), QByteArray("900\r\n"));
            QCOMPARE(game.env.sound().played(), cheered ? QList<int>{SoundNumber::son_victoire} : QList<int>{});
            // The best shown is the one read at the set-up until the next set-up reads the file again.
            QCOMPARE(game.text("Label_best_score"), QString::number(parseRecord(best).value()));
            game.play();
            QCOMPARE(game.text("Label_best_score"), QString::number(parseRecord(fileAfter).value()));
        });
    }

    // A new best that cannot be kept still ends the chase as a new best; the game goes on. Root
    // ignores file modes, so the folder is replaced by a plain file to make the write fail.
    void newBestThatCannotBeWrittenStillEnds()
    {
        ChaseGame game;
        QDir().rmdir(QStringLiteral("scores"));
        game.env.writeFile(QStringLiteral("scores"), "old");
        game.start(12);
        game.endWith(30);
        QCOMPARE(game.text("Label_fin_du_jeu_score"), QStringLiteral("NEW SCORE"));
        QCOMPARE(game.text("Label_resultat_score"), QStringLiteral("30"));
        QCOMPARE(game.env.readFile(QStringLiteral("scores")), QByteArray("old"));
        game.play();
        QVERIFY(game.running());
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("0"));
    }

    // The French treble end names a new best before it cheers; the English one, and the bass and
    // grand-staff ends in both editions, cheer first.
    void newBestOrderByEdition_data()
    {
        QTest::addColumn<Game>("which");
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("verdictAtTheCheer");
        QTest::newRow("English") << Game::Treble << Edition::English << "New score";
        QTest::newRow("French") << Game::Treble << Edition::French << "NOUVEAU SCORE";
        QTest::newRow("bass, English") << Game::Bass << Edition::English << "New score";
        QTest::newRow("bass, French") << Game::Bass << Edition::French << "Nouveau score";
        QTest::newRow("grand staff, English") << Game::Grand << Edition::English << "New score";
        QTest::newRow("grand staff, French") << Game::Grand << Edition::French << "Nouveau score";
    }
    void newBestOrderByEdition()
    {
        QFETCH(Game, which);
        QFETCH(Edition, edition);
        QFETCH(QString, verdictAtTheCheer);
        onChase(which, edition, [&](auto& game) {
            game.start(12);
            QString seen;
            game.env.sound().setWatcher([&](int number) {
                if (number == SoundNumber::son_victoire)
                    seen = game.text("Label_fin_du_jeu_score");
            });
            game.endWith(10);
            QCOMPARE(seen, verdictAtTheCheer);
        });
    }

    // The hidden clock speeds the step up every 30 ticks from 970 to 730, and Play puts 500 ms back
    // with a new target.
    void speedUpsFollowTheHiddenClock_data()
    {
        QTest::addColumn<Game>("which");
        QTest::newRow("treble") << Game::Treble;
        QTest::newRow("grand staff") << Game::Grand;
    }
    void speedUpsFollowTheHiddenClock()
    {
        QFETCH(Game, which);
        onChase(which, [](auto& game) {
            game.start(game.clef().chaseRows.first);
            const auto expected = [&](int clock) {
                int interval = kStepMs;
                for (const SpeedUp& speedUp : game.clef().chase.speedUps) {
                    if (clock <= speedUp.clock)
                        interval = speedUp.intervalMs;
                }
                return interval;
            };
            // A learner who names every note in time keeps the chase going: no miss, all lives left.
            for (int second = 1; second <= 300; ++second) {
                game.env.advance(500);
                game.answerTarget();
                game.env.advance(500);
                game.answerTarget();
                const int clock = game.text("Text_temps").toInt();
                QCOMPARE(clock, 1000 - second);
                QCOMPARE(game.timer("Timer_pacman")->interval(), expected(clock));
            }
            QCOMPARE(game.timer("Timer_pacman")->interval(), 50);
            QCOMPARE(game.lives(), 3);
            QCOMPARE(game.points(), 6000);

            game.pushTarget(game.clef().chaseRows.last);
            game.play();
            QCOMPARE(game.timer("Timer_pacman")->interval(), kStepMs);
            QCOMPARE(game.text("Text_temps"), QStringLiteral("1000"));
            QCOMPARE(game.target(), game.clef().chaseRows.last);
            game.env.advance(29000);
            QCOMPARE(game.timer("Timer_pacman")->interval(), kStepMs);
            game.env.advance(1000);
            QCOMPARE(game.timer("Timer_pacman")->interval(), 450);
        });
    }

    // A wrong name costs 3 points and a life, then the error sound, which follows the effects as
    // they are at the answer; the note stays the question.
    void wrongAnswerCostsPointsAndALife_data()
    {
        QTest::addColumn<Game>("which");
        QTest::addColumn<int>("row");
        QTest::addColumn<Effects>("effects");
        QTest::addColumn<int>("nextRow");
        QTest::newRow("effects on") << Game::Treble << 16 << Effects::On << 9;
        QTest::newRow("effects off") << Game::Treble << 16 << Effects::OffBeforePlay << 9;
        QTest::newRow("grand staff, effects on") << Game::Grand << 17 << Effects::On << 35;
        QTest::newRow("grand staff, effects off mid-chase") << Game::Grand << 17 << Effects::OffMidChase << 35;
    }
    void wrongAnswerCostsPointsAndALife()
    {
        QFETCH(Game, which);
        QFETCH(int, row);
        QFETCH(Effects, effects);
        QFETCH(int, nextRow);
        onChase(which, [&](auto& game) {
            game.launch(game.clef().levelCount());
            if (effects == Effects::OffBeforePlay)
                game.click("Image_son");
            game.pushTarget(row);
            game.play();
            if (effects == Effects::OffMidChase)
                game.click("Image_son");
            QCOMPARE(game.target(), row);
            game.env.sound().clear();
            int pointsAtTheSound = 0;
            int livesAtTheSound = 0;
            game.env.sound().setWatcher([&](int) {
                pointsAtTheSound = game.points();
                livesAtTheSound = game.lives();
            });
            game.answerTargetWrongly();
            QCOMPARE(game.points(), -3);
            QVERIFY(!game.shown("Image_vie3") && game.shown("Image_vie2"));
            QCOMPARE(game.target(), row);
            if (effects == Effects::On) {
                QCOMPARE(game.env.sound().played(), QList<int>{SoundNumber::son_erreur});
                QCOMPARE(pointsAtTheSound, -3);
                QCOMPARE(livesAtTheSound, 2);
            } else {
                QVERIFY(game.env.sound().played().isEmpty());
            }
            game.env.sound().setWatcher({});
            game.pushTarget(nextRow);
            game.answerTarget();
            QCOMPARE(game.points(), 7);
            QCOMPARE(game.target(), nextRow);
            QCOMPARE(leftTwips(game.ghost()), kStartLeft);
        });
    }

    // With no life left a wrong answer sets the clock to "0"; until the countdown's next tick the
    // chase goes on and a right answer still counts.
    void noLifeLeftEndsAtTheNextTickAfterAWrongAnswer()
    {
        ChaseGame game;
        game.start(16);
        for (int i = 0; i < 3; ++i)
            game.answer(La);
        QCOMPARE(game.lives(), 0);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("1000"));
        game.env.sound().clear();
        game.answer(La);
        QCOMPARE(game.points(), -12);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
        QCOMPARE(game.env.sound().played(), QList<int>{SoundNumber::son_erreur});
        game.env.random().pushDraw(20, 20, 7);
        game.answer(Fa);
        QCOMPARE(game.points(), -2);
        QCOMPARE(game.target(), 19);
        QVERIFY(game.running());
        game.env.advance(999);
        QVERIFY(game.running());
        game.env.advance(1);
        QVERIFY(!game.running());
        QCOMPARE(game.text("Label_resultat_score"), QStringLiteral("-2"));
    }

    // The target is judged by its mark, not by the ghost: a right name between the ghost's
    // vanishing and Pacman's arrival still earns 10 points and sends a new target, and the
    // arrival that was due never comes.
    void rightAnswerAfterTheGhostVanished_data()
    {
        QTest::addColumn<Game>("which");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("nextRow");
        QTest::addColumn<int>("nextTop");
        QTest::addColumn<int>("nextSound");
        QTest::newRow("treble, after the 15th step") << Game::Treble << 6 << 15 << 9 << 4035 << 223;
        QTest::newRow("grand staff, after the 17th step") << Game::Grand << 12 << 17 << 35 << 1710 << 235;
    }
    void rightAnswerAfterTheGhostVanished()
    {
        QFETCH(Game, which);
        QFETCH(int, row);
        QFETCH(int, steps);
        QFETCH(int, nextRow);
        QFETCH(int, nextTop);
        QFETCH(int, nextSound);
        onChase(which, [&](auto& game) {
            game.start(row);
            game.env.advance(steps * kStepMs);
            QVERIFY(!ownVisible(game.ghost()));
            QCOMPARE(game.lives(), 3);
            game.env.sound().clear();
            game.pushTarget(nextRow);
            game.answerTarget();
            QCOMPARE(game.points(), 10);
            QCOMPARE(game.target(), nextRow);
            QVERIFY(ownVisible(game.ghost()));
            QCOMPARE(leftTwips(game.ghost()), kStartLeft);
            QCOMPARE(topTwips(game.ghost()), nextTop);
            QCOMPARE(game.env.sound().played(), QList<int>{nextSound});
            game.env.advance(3 * kStepMs);
            QCOMPARE(game.lives(), 3);
        });
    }

    // Pacman's mouth opens on the first tick, then closes and opens in turn; the mouth's state
    // outlives the window, so a new chase may start on either mouth.
    void mouthOpensFirstAndAlternates()
    {
        ChaseGame game;
        const QImage open = game.control("Image_bigman2")->pixmap().toImage();
        const QImage closed = game.control("Image_bigman1")->pixmap().toImage();
        game.start(12);
        QVERIFY(game.pacman()->pixmap().isNull());
        game.env.advance(200);
        QCOMPARE(game.pacman()->pixmap().toImage(), open);
        game.env.advance(200);
        QCOMPARE(game.pacman()->pixmap().toImage(), closed);
        game.env.advance(200);
        QCOMPARE(game.pacman()->pixmap().toImage(), open);

        game.click("Image_retour");
        TestEnv::flushDeletes();
        game.start(12);
        QVERIFY(game.pacman()->pixmap().isNull());
        game.env.advance(200);
        QCOMPARE(game.pacman()->pixmap().toImage(), closed);
    }

    // Play after a chase sets it up anew: three lives, the clock at "1000", the end labels gone,
    // the first pace, points "0", and a new first target.
    void playStartsTheChaseAfresh()
    {
        ChaseGame game;
        game.start(8);
        game.answer(Do);
        game.answer(Do);
        game.env.advance(3000);
        game.endWith(-6);
        QVERIFY(game.shown("Label_fin_du_jeu"));
        game.env.random().pushDraw(25, 20, 7);
        game.play();
        QCOMPARE(game.lives(), 3);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("1000"));
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));
        for (const char* end : {"Label_fin_du_jeu", "Label_fin_du_jeu_score", "Label_resultat_score"})
            QVERIFY2(!game.shown(end), end);
        QCOMPARE(game.timer("Timer_pacman")->interval(), kStepMs);
        QCOMPARE(game.target(), 24);
        QCOMPARE(leftTwips(game.ghost()), kStartLeft);
        QVERIFY(game.running());
    }

    // The won dialog's Yes after level 3 sets the chase up, waiting for Play.
    void wonLevelThreeLeadsToTheChase()
    {
        ChaseGame game;
        game.launch(3);
        game.play();
        game.control("Text_points")->setText(QStringLiteral("200"));
        game.env.advance(60000);
        TestEnv::click(game.env.forms().loaded(QStringLiteral("Form_gagner"))->control<QWidget>("Image_oui"));
        QVERIFY(game.shown("Label4"));
        QCOMPARE(game.lives(), 3);
        QCOMPARE(leftTwips(game.ghost()), 8000);
        QCOMPARE(leftTwips(game.pacman()), 9200);
        QCOMPARE(game.env.clock().runningTimers(), 0);
        game.env.random().pushDraw(7, 20, 7);
        game.play();
        QCOMPARE(game.target(), 6);
    }

private:
    static void checkGhostPictures(const Chase& chase, const ClefTable& clef)
    {
        const int overhang = notation::kNoteOverhangPixels;
        for (int row = clef.chaseRows.first; row <= clef.chaseRows.last; ++row) {
            const NoteRow& note = clef.rows[row];
            const notation::Staff& staff = clef.staffOf(row);
            const QPixmap picture = chase.ghostPicture(row);
            QCOMPARE(picture.size(), QSize(32, 32 + 2 * overhang));
            const notation::NoteLayout layout = notation::noteLayout(staff, note.step, note.top);
            QList<int> ledgerRows;
            for (int ledger : layout.ledgerRows)
                ledgerRows.append(ledger + overhang);
            std::sort(ledgerRows.begin(), ledgerRows.end());
            QCOMPARE(paintedRowsAtTheLeftEdge(picture), ledgerRows);
            QCOMPARE(int(layout.ledgerRows.size()), linesOf(note.holder));
            const QImage image = picture.toImage();
            const double centre = layout.headCentreY + overhang;
            // Below its eyes, the ghost's body covers the lower half of the head's place.
            const QColor body = image.pixelColor(16, int(centre + layout.headHalfHeight / 2));
            QVERIFY2(body.red() > 200 && body.green() > 100 && body.blue() < 120, qPrintable(QString::number(row)));
            // The body is whole, centred on the note's place and at least a staff space tall
            // wherever the frame stands: past the frame's edge if need be, never cut or shrunk.
            const auto [first, last] = bodyRowsOfColumn(image, 16);
            QVERIFY2(first > 0 && last < image.height() - 1, qPrintable(QString::number(row)));
            QVERIFY2(std::abs((first + last + 1) / 2.0 - centre) <= 1.0, qPrintable(QString::number(row)));
            QVERIFY2(last - first + 1 >= 0.95 * notation::spacePixels(staff), qPrintable(QString::number(row)));
        }
    }
};

QTEST_MAIN(ReadingChaseTest)
#include "tst_reading_chase.moc"
