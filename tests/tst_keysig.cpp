#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <cmath>
#include <limits>

#include "common/key_signatures.h"
#include "records/records.h"
#include "common/sound_toggle.h"
#include "drag_fixture.h"
#include "forms/picture_button.h"
#include "forms/sound.h"
#include "keysig/drag_game.h"
#include "keysig/drop_zone.h"
#include "keysig/key_signature_game.h"

using namespace kz;
using kz::test::DragGame;
using kz::test::TestEnv;

namespace {

const QString kWindow = QStringLiteral("Form_armure");
const QString kBoard = QStringLiteral("Form_tableau");

// The key names by home row.
const char* const kMajors[15] = {"Do_Majeur",   "Dod_Majeur", "Réb_Majeur", "Ré_Majeur",  "Mib_MAjeur",
                                 "Mi_Majeur",   "Fa_Majeur",  "Fad_Majeur", "Solb_Majeur", "Sol_Majeur",
                                 "Lab_Majeur",  "La_Majeur",  "Sib_Majeur", "Si_Majeur",  "dob_Majeur"};
const char* const kMinors[15] = {"Do_mineur",  "Dod_mineur", "Ré_mineur",  "Réd_mineur", "Mib_mineur",
                                 "Mi_mineur",  "Fa_mineur",  "Fad_mineur", "Sol_mineur", "Sold_mineur",
                                 "Lab_mineur", "La_mineur",  "Lad_mineur", "Sib_mineur", "Si_mineur"};
// The first copies in the order the scatter places them.
const char* const kFirstCopies[15] = {"P_rien", "P_1d", "P_2d", "P_3d", "P_4d", "P_5d", "P_6d", "P_7d",
                                      "P_1b",   "P_2b", "P_3b", "P_4b", "P_5b", "P_6b", "P_7b"};

QString fr(const char* text) { return QString::fromUtf8(text); }

enum class Mode { Major, Minor, Both };

struct ModeCase {
    const char* entry;
    const char* command;
    const char* file;
};
const ModeCase kModeCases[] = {
    {"Label_maj", "Command_majeur", RecordFile::scoreMajeur},
    {"Label_min", "Command_mineur", RecordFile::scoreMineur},
    {"Label_ton", "Command_tout", RecordFile::scoreArmures},
};
const ModeCase& caseOf(Mode mode) { return kModeCases[int(mode)]; }

QStringList namesOf(Mode mode)
{
    QStringList names;
    if (mode != Mode::Minor) {
        for (const char* n : kMajors)
            names << fr(n);
    }
    if (mode != Mode::Major) {
        for (const char* n : kMinors)
            names << fr(n);
    }
    return names;
}

// A key's signature worked out from its English name by the circle of fifths, apart from the
// game's table: sharps above 0, flats below.
int signatureOf(const QString& caption)
{
    static const QHash<QChar, int> fifths{{'F', -1}, {'C', 0}, {'G', 1}, {'D', 2}, {'A', 3}, {'E', 4}, {'B', 5}};
    int n = fifths.value(caption[0]);
    if (caption[1] == '#')
        n += 7;
    else if (caption[1] == 'b')
        n -= 7;
    return caption.endsWith(QStringLiteral("minor")) ? n - 3 : n;
}

QString pictureOf(int signature, bool second = false)
{
    const QString first = signature == 0 ? QStringLiteral("P_rien")
                                         : QStringLiteral("P_%1%2").arg(std::abs(signature)).arg(signature > 0 ? 'd' : 'b');
    return second ? first + QLatin1Char('2') : first;
}

QString englishCaption(const QString& name)
{
    for (const drag::NameDef& def : drag::keySignatureGame().names) {
        if (QString::fromUtf8(def.name) == name)
            return QString::fromUtf8(def.caption.english);
    }
    return {};
}

// The key-signature window opened from the real board, with a scripted scatter.
class KeyGame : public DragGame {
public:
    explicit KeyGame(Edition edition = Edition::English) : DragGame(kWindow, edition) {}

    Form* board() { return env.forms().get(kBoard); }
    void launch(Mode mode)
    {
        env.forms().show(kBoard);
        TestEnv::click(board()->control<QWidget>(QStringLiteral("Image_armures")));
        TestEnv::click(board()->control<QWidget>(QString::fromLatin1(caseOf(mode).entry)));
    }
    // The places the next scatter gives, picture by picture in its order, Left then Top.
    void scatter(const QList<QPoint>& places)
    {
        for (const QPoint& place : places) {
            env.random().pushDraw(place.x(), 5160, 4380);
            env.random().pushDraw(place.y(), 4140, 840);
        }
    }
    // Every name of the mode dropped on its picture (minors on the second copies in the both
    // mode, where the majors take the first), with `seconds` on the clock before the last drop.
    void playThrough(Mode mode, int seconds)
    {
        const QStringList names = namesOf(mode);
        for (int i = 0; i < names.size(); ++i) {
            if (i == names.size() - 1)
                env.advance(seconds * 1000);
            const bool minor = names[i].contains(QStringLiteral("mineur"));
            dropOn(names[i], pictureOf(signatureOf(englishCaption(names[i])), minor && mode == Mode::Both));
        }
    }
    int runningTimers() { return env.clock().runningTimers(); }
};

// Distinct places for the 30 pictures, six to a row.
QList<QPoint> spreadPlaces(int count)
{
    QList<QPoint> places;
    for (int i = 0; i < count; ++i)
        places << QPoint(4380 + (i % 6) * 850, 840 + (i / 6) * 800);
    return places;
}

// The box of the pixels that differ between two pictures of one size.
QRect changedBox(const QImage& from, const QImage& to)
{
    QRect box;
    for (int y = 0; y < to.height(); ++y) {
        for (int x = 0; x < to.width(); ++x) {
            if (from.pixel(x, y) != to.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class KeySignatureTest : public QObject {
    Q_OBJECT

private slots:
    // -- The drop test ---------------------------------------------------------------------------

    // The zone's four bounds are strict: a corner exactly on a bound is outside.
    void dropZoneBoundsAreStrict_data()
    {
        QTest::addColumn<float>("left");
        QTest::addColumn<float>("top");
        QTest::addColumn<bool>("inside");
        // The picture stands at 5000, 2000.
        QTest::newRow("on the picture's corner") << 5000.f << 2000.f << true;
        QTest::newRow("left + 599") << 5599.f << 2400.f << true;
        QTest::newRow("left + 600") << 5600.f << 2400.f << false;
        QTest::newRow("left - 599") << 4401.f << 2400.f << true;
        QTest::newRow("left - 600") << 4400.f << 2400.f << false;
        QTest::newRow("top - 99") << 5000.f << 1901.f << true;
        QTest::newRow("top - 100") << 5000.f << 1900.f << false;
        QTest::newRow("top + 999") << 5000.f << 2999.f << true;
        QTest::newRow("top + 1000") << 5000.f << 3000.f << false;
        QTest::newRow("a fraction inside") << 5599.5f << 1900.5f << true;
    }
    void dropZoneBoundsAreStrict()
    {
        QFETCH(float, left);
        QFETCH(float, top);
        QFETCH(bool, inside);
        QCOMPARE(drag::zone_depot(left, top, 5000, 2000, {-600, 600, -100, 1000}), inside);
    }

    // Each bound is rounded to single precision before it is compared: past 2^24 twips a bound
    // of 16777601 becomes 16777600, and a corner there is on the bound, so outside.
    void dropZoneBoundsAreSinglePrecision()
    {
        const drag::DropZone zone{-600, 600, -100, 1000};
        QVERIFY(!drag::zone_depot(16777600.f, 16777201.f, 16777001, 16777001, zone));
        QVERIFY(!drag::zone_depot(16777300.f, 16778000.f, 16777001, 16777001, zone));
        QVERIFY(drag::zone_depot(16777598.f, 16777998.f, 16777001, 16777001, zone));
    }

    // The grab point is the pointer's place to the nearest twip, halves to even.
    void grabPointRoundsHalvesToEven_data()
    {
        QTest::addColumn<double>("twips");
        QTest::addColumn<int>("grab");
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("7.49") << 7.49 << 7;
        QTest::newRow("-0.5") << -0.5 << 0;
        QTest::newRow("1694.5") << 1694.5 << 1694;
        QTest::newRow("beyond 16 bits") << 40000.0 << 32767;
    }
    void grabPointRoundsHalvesToEven()
    {
        QFETCH(double, twips);
        QFETCH(int, grab);
        QCOMPARE(int(drag::grabPoint(twips)), grab);
    }

    // -- Launch and set-up -----------------------------------------------------------------------

    // The board's entry loads the window, sets its mode up and shows it: the mode's best score,
    // its flag alone, its names at home but hidden, and nothing of the game yet.
    void launchSetsTheModeUp_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<Mode>("mode");
        QTest::newRow("major") << Edition::English << Mode::Major;
        QTest::newRow("minor, French") << Edition::French << Mode::Minor;
        QTest::newRow("both") << Edition::English << Mode::Both;
    }
    void launchSetsTheModeUp()
    {
        QFETCH(Edition, edition);
        QFETCH(Mode, mode);
        KeyGame game(edition);
        game.env.writeFile(QString::fromLatin1(caseOf(mode).file), "-12\r\n");
        game.launch(mode);

        QVERIFY(game.board()->isHidden());
        QVERIFY(game.window()->isVisible());
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("-12"));
        for (const ModeCase& other : kModeCases) {
            HiddenCommand* flag = game.command(QString::fromLatin1(other.command));
            QCOMPARE(flag->isVisible(), &other == &caseOf(mode));
            QVERIFY(!flag->isEnabled());
        }
        for (int row = 0; row < 15; ++row) {
            if (mode != Mode::Minor) {
                drag::NameLabel* major = game.name(fr(kMajors[row]));
                QCOMPARE(QPointF(major->left(), major->top()), QPointF(720, 820 + 360 * row));
            }
            if (mode != Mode::Major) {
                drag::NameLabel* minor = game.name(fr(kMinors[row]));
                QCOMPARE(QPointF(minor->left(), minor->top()), QPointF(mode == Mode::Both ? 2520 : 720, 820 + 360 * row));
            }
        }
        for (const QString& name : namesOf(Mode::Both))
            QVERIFY2(!game.shown(name), qPrintable(name));
        for (const char* picture : kFirstCopies)
            QVERIFY(!game.shown(QString::fromLatin1(picture)) && !game.shown(QString::fromLatin1(picture) + '2'));
        QVERIFY(!game.shown("Picture_fin_du_jeu"));
        QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));
        QCOMPARE(game.command("Command_son")->caption(), SoundToggle::kEffectsOn);
        QCOMPARE(game.runningTimers(), 0);
        game.env.advance(5000);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
    }

    // Each edition shows its own key names and score-bar texts.
    void captionsFollowTheEdition_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QStringList>("texts"); // Réb_Majeur, Réd_mineur, the two headings, the end's heading
        QTest::newRow("English") << Edition::English
                                 << QStringList{"Db major", "D# minor", "TIME :", "HIGH SCORE :", "End of the game",
                                                "Final score"};
        QTest::newRow("French") << Edition::French
                                << QStringList{fr("Ré bémol majeur"), fr("Ré dièse mineur"), "TEMPS :",
                                               "MEILLEUR SCORE :", "Fin du jeu", "Score total"};
    }
    void captionsFollowTheEdition()
    {
        QFETCH(Edition, edition);
        QFETCH(QStringList, texts);
        KeyGame game(edition);
        game.launch(Mode::Both);
        QCOMPARE(game.text(fr("Réb_Majeur")), texts[0]);
        QCOMPARE(game.text(fr("Réd_mineur")), texts[1]);
        QCOMPARE(game.text("Label_titre_temps_restant"), texts[2]);
        QCOMPARE(game.text("Label_titre_best_score"), texts[3]);
        QCOMPARE(game.text("Label7"), QStringLiteral("SCORE :"));
        QCOMPARE(game.text("Label_fin_du_jeu"), texts[4]);
        QCOMPARE(game.text("Label_fin_du_jeu_score"), texts[5]);
    }

    // Play scatters the mode's pictures, each drawing its Left then its Top in the list's order,
    // shows them, re-reads the best score, and shows every name: those of the other mode stay at
    // their design places below the window.
    void playScattersAndShowsTheMode_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("major") << Mode::Major;
        QTest::newRow("minor") << Mode::Minor;
        QTest::newRow("both") << Mode::Both;
    }
    void playScattersAndShowsTheMode()
    {
        QFETCH(Mode, mode);
        KeyGame game;
        game.launch(mode);
        game.env.writeFile(QString::fromLatin1(caseOf(mode).file), "77\r\n");
        const bool both = mode == Mode::Both;
        QStringList order;
        for (const char* first : kFirstCopies) {
            order << QString::fromLatin1(first);
            if (both)
                order << QString::fromLatin1(first) + '2';
        }
        const QList<QPoint> places = spreadPlaces(int(order.size()));
        game.scatter(places);
        game.play();

        QCOMPARE(game.env.random().remaining(), 0);
        QCOMPARE(game.env.random().exhaustedDraws(), 0);
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(game.placeOf(order[i]), places[i]);
            QVERIFY(game.shown(order[i]));
        }
        if (!both) {
            for (const char* first : kFirstCopies)
                QVERIFY(!game.shown(QString::fromLatin1(first) + '2'));
        }
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("77"));
        for (const QString& name : namesOf(Mode::Both)) {
            QVERIFY2(game.shown(name), qPrintable(name));
            if (!namesOf(mode).contains(name))
                QVERIFY(game.name(name)->top() >= 8760);
        }
        QCOMPARE(game.runningTimers(), 2);
        QVERIFY(game.window()->cursor().shape() != Qt::WaitCursor);
    }

    // A scatter's places are whole twips from 4380 to 9539 across and 840 to 4979 down.
    void scatterStaysInItsRanges()
    {
        KeyGame game;
        game.launch(Mode::Major);
        for (int i = 0; i < 15; ++i) {
            game.env.random().push(i % 2 ? 0.0 : 0.9999999);
            game.env.random().push(i % 2 ? 0.9999999 : 0.0);
        }
        game.play();
        for (int i = 0; i < 15; ++i) {
            const QPoint at = game.placeOf(QString::fromLatin1(kFirstCopies[i]));
            QCOMPARE(at, i % 2 ? QPoint(4380, 4979) : QPoint(9539, 840));
        }
    }

    // -- Drops -----------------------------------------------------------------------------------

    // A real drag onto the zone's bounds: a corner on a bound is wrong, one pixel inside right.
    void dragAtTheZoneBounds_data()
    {
        QTest::addColumn<QPoint>("picture");
        QTest::addColumn<QPoint>("corner");
        QTest::addColumn<bool>("right");
        QTest::newRow("left + 600") << QPoint(6000, 1510) << QPoint(6600, 1810) << false;
        QTest::newRow("left + 585") << QPoint(6000, 1510) << QPoint(6585, 1810) << true;
        QTest::newRow("left - 600") << QPoint(6000, 1510) << QPoint(5400, 1810) << false;
        QTest::newRow("left - 585") << QPoint(6000, 1510) << QPoint(5415, 1810) << true;
        QTest::newRow("top + 1000") << QPoint(6000, 1500) << QPoint(6000, 2500) << false;
        QTest::newRow("top + 985") << QPoint(6000, 1500) << QPoint(6000, 2485) << true;
        QTest::newRow("top - 100") << QPoint(6000, 1505) << QPoint(6000, 1405) << false;
        QTest::newRow("top - 85") << QPoint(6000, 1505) << QPoint(6000, 1420) << true;
    }
    void dragAtTheZoneBounds()
    {
        QFETCH(QPoint, picture);
        QFETCH(QPoint, corner);
        QFETCH(bool, right);
        KeyGame game;
        game.launch(Mode::Major);
        game.scatter({picture});
        game.play();
        game.drag(fr("Do_Majeur"), corner.x(), corner.y());
        QCOMPARE(game.points(), right ? 50 : -3);
        QCOMPARE(game.shown("P_rien"), !right);
        QCOMPARE(game.shown("Do_Majeur"), !right);
    }

    // A right drop takes the name and its picture away, scores 50 and sounds under the sound
    // switch; a wrong drop costs 3, silently, with no lower bound.
    void dropsScoreAndSoundUnderTheSwitch_data()
    {
        QTest::addColumn<bool>("effectsOn");
        QTest::newRow("effects on") << true;
        QTest::newRow("effects off") << false;
    }
    void dropsScoreAndSoundUnderTheSwitch()
    {
        QFETCH(bool, effectsOn);
        KeyGame game;
        game.launch(Mode::Major);
        if (!effectsOn)
            game.click("Image_son");
        QCOMPARE(game.command("Command_son")->caption(), effectsOn ? SoundToggle::kEffectsOn : SoundToggle::kEffectsOff);
        game.play();
        game.clickName(fr("Ré_Majeur"));
        QCOMPARE(game.text("Text_points"), QStringLiteral("-3"));
        QVERIFY(game.env.sound().played().isEmpty());
        game.dropOn(fr("Ré_Majeur"), "P_2d");
        QCOMPARE(game.text("Text_points"), QStringLiteral("47"));
        QVERIFY(!game.shown(fr("Ré_Majeur")) && !game.shown("P_2d"));
        QCOMPARE(game.env.sound().played(), effectsOn ? QList<int>{SoundNumber::son_bonne_reponse} : QList<int>{});
    }

    // Only the name's own signature counts: an enharmonic key's signature or another pair's is
    // wrong, and so is a second copy that is not in play, even dragged out to its place beyond
    // the window.
    void onlyTheNamesOwnShownPicturesCount_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("corner");
        QTest::newRow("C# major on 5 flats") << "Dod_Majeur" << QPoint(4380, 2840);
        QTest::newRow("C major on 1 sharp") << "Do_Majeur" << QPoint(5230, 1240);
        QTest::newRow("C major on its unplayed second copy") << "Do_Majeur" << QPoint(19080, 3580);
    }
    void onlyTheNamesOwnShownPicturesCount()
    {
        QFETCH(QString, name);
        QFETCH(QPoint, corner);
        KeyGame game;
        game.launch(Mode::Major);
        game.scatter(spreadPlaces(15));
        game.play();
        QCOMPARE(game.placeOf("P_1d"), QPoint(5230, 840));
        QCOMPARE(game.placeOf("P_5b"), QPoint(4380, 2440));
        QCOMPARE(game.placeOf("P_rien2"), QPoint(19080, 3180));
        const QPointF target = game.reachable(name, corner.x(), corner.y());
        game.drag(name, target.x(), target.y());
        QCOMPARE(game.points(), -3);
        QVERIFY(game.shown(name));
        QCOMPARE(QPointF(game.name(name)->left(), game.name(name)->top()),
                 QPointF(720, name == "Dod_Majeur" ? 1180 : 820));
    }

    // A press and release without a move is a drop at home: wrong, since no zone reaches the
    // columns. A drag with the right button, or with both, moves nothing; each release is judged
    // where the name lies.
    void onlyTheLeftButtonAloneDrags()
    {
        KeyGame game;
        game.launch(Mode::Major);
        game.play();
        drag::NameLabel* name = game.name(fr("Mi_Majeur"));
        game.clickName(fr("Mi_Majeur"));
        QCOMPARE(game.points(), -3);

        QTest::mousePress(name, Qt::RightButton, {}, QPoint(10, 8));
        QTest::mouseMove(name, QPoint(250, 8));
        QCOMPARE(QPointF(name->left(), name->top()), QPointF(720, 2620));
        QTest::mouseRelease(name, Qt::RightButton, {}, QPoint(250, 8));
        QCOMPARE(game.points(), -6);

        QTest::mousePress(name, Qt::LeftButton, {}, QPoint(10, 8));
        QTest::mousePress(name, Qt::RightButton, {}, QPoint(10, 8));
        QTest::mouseMove(name, QPoint(250, 8));
        QCOMPARE(QPointF(name->left(), name->top()), QPointF(720, 2620));
        QTest::mouseRelease(name, Qt::RightButton, {}, QPoint(250, 8));
        QTest::mouseRelease(name, Qt::LeftButton, {}, QPoint(250, 8));
        QCOMPARE(game.points(), -12);
    }

    // A drag follows the pointer wherever it goes, with no bounds, from the grab point of the
    // press; a wrong drop anywhere, also outside the window, sends the name home.
    void aDragFollowsThePointerBeyondTheWindow()
    {
        KeyGame game;
        game.launch(Mode::Minor);
        game.play();
        drag::NameLabel* name = game.name(fr("Sol_mineur"));
        QTest::mousePress(name, Qt::LeftButton, {}, QPoint(31, 4));
        QCOMPARE(int(game.env.forms().state<drag::DragState>(kWindow).depart_x), 465);
        QCOMPARE(int(game.env.forms().state<drag::DragState>(kWindow).depart_y), 60);
        QTest::mouseMove(name, QPoint(31 + 1000, 4 - 300));
        QCOMPARE(QPointF(name->left(), name->top()), QPointF(720 + 15000, 3700 - 4500));
        QTest::mouseMove(name, QPoint(31 - 10, 4 + 2));
        QCOMPARE(QPointF(name->left(), name->top()), QPointF(720 + 14850, 3700 - 4470));
        QTest::mouseRelease(name, Qt::LeftButton, {}, QPoint(31 - 10, 4 + 2));
        QCOMPARE(game.points(), -3);
        QCOMPARE(QPointF(name->left(), name->top()), QPointF(720, 3700));
    }

    // A wrong drop sends every name of the mode home, those already taken too (they stay
    // hidden); the both mode's two columns go home together.
    void aWrongDropSendsTheModeHome_data()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("major") << Mode::Major;
        QTest::newRow("both") << Mode::Both;
    }
    void aWrongDropSendsTheModeHome()
    {
        QFETCH(Mode, mode);
        KeyGame game;
        game.launch(mode);
        game.play();
        const QString taken = mode == Mode::Both ? fr("La_mineur") : fr("La_Majeur");
        const QPointF takenHome(mode == Mode::Both ? 2520 : 720, 820 + 360 * 11);
        game.dropOn(taken, mode == Mode::Both ? "P_rien" : "P_3d");
        QVERIFY(!game.shown(taken));
        QVERIFY(game.name(taken)->top() != takenHome.y());

        game.clickName(fr("Fa_Majeur"));
        QCOMPARE(game.points(), 47);
        QVERIFY(!game.shown(taken));
        QCOMPARE(QPointF(game.name(taken)->left(), game.name(taken)->top()), takenHome);
        for (int row = 0; row < 15; ++row)
            QCOMPARE(game.name(fr(kMajors[row]))->left(), 720.f);
    }

    // In the both mode either key of a pair may take either copy of their signature; once one
    // copy is taken, the other key is right only on the copy left, and a drop where the taken
    // copy lay is wrong.
    void aPairSharesTwoCopies()
    {
        KeyGame game;
        game.launch(Mode::Both);
        game.scatter(spreadPlaces(30));
        game.play();
        QCOMPARE(game.placeOf("P_rien"), QPoint(4380, 840));
        QCOMPARE(game.placeOf("P_rien2"), QPoint(5230, 840));
        game.dropOn(fr("Do_Majeur"), "P_rien");
        QVERIFY(!game.shown("P_rien") && game.shown("P_rien2"));
        game.dropOn(fr("La_mineur"), "P_rien");
        QCOMPARE(game.points(), 47);
        QVERIFY(game.shown(fr("La_mineur")) && game.shown("P_rien2"));
        game.dropOn(fr("La_mineur"), "P_rien2");
        QCOMPARE(game.points(), 97);
        QVERIFY(!game.shown(fr("La_mineur")) && !game.shown("P_rien2"));
    }

    // Where the two copies overlap, a name takes the first; the second stays for its relative.
    void overlappingCopiesGiveTheFirstCopy()
    {
        KeyGame game;
        game.launch(Mode::Both);
        game.play(); // every draw is 0: all thirty pictures at 4380, 840
        game.dropOn(fr("Mi_mineur"), "P_1d2");
        QVERIFY(!game.shown("P_1d"));
        QVERIFY(game.shown("P_1d2"));
        game.dropOn(fr("Sol_Majeur"), "P_1d2");
        QVERIFY(!game.shown("P_1d2"));
        QCOMPARE(game.points(), 100);
    }

    // -- End of the game -------------------------------------------------------------------------

    // Every key dropped on the signature its name calls for ends the game: 15 drops in a single
    // mode, 30 in both; the end panel shows points minus seconds, the timers stop, a new best
    // sounds and is saved to the mode's own file, and the score bar keeps the old best.
    void aGameEndsWithPointsMinusSeconds_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QStringList>("panel");
        QTest::newRow("major") << Edition::English << Mode::Major << 130
                               << QStringList{"Score :750", "Elapsed time :130 seconds", "750-130=", "620"};
        QTest::newRow("minor, French") << Edition::French << Mode::Minor << 130
                                       << QStringList{"Score :750", fr("Temps écoulé :130 secondes"), "750-130=",
                                                      "620"};
        QTest::newRow("both") << Edition::English << Mode::Both << 1600
                              << QStringList{"Score :1500", "Elapsed time :1600 seconds", "1500-1600=", "-100"};
        QTest::newRow("both, French") << Edition::French << Mode::Both << 9
                                      << QStringList{"Score :1500", fr("Temps écoulé :9 secondes"), "1500-9=",
                                                     "1491"};
    }
    void aGameEndsWithPointsMinusSeconds()
    {
        QFETCH(Edition, edition);
        QFETCH(Mode, mode);
        QFETCH(int, seconds);
        QFETCH(QStringList, panel);
        KeyGame game(edition);
        const QString file = QString::fromLatin1(caseOf(mode).file);
        game.env.writeFile(file, "-500\r\n");
        game.launch(mode);
        const int pictures = mode == Mode::Both ? 30 : 15;
        game.scatter(spreadPlaces(pictures));
        game.play();
        game.playThrough(mode, seconds);

        QVERIFY(game.shown("Picture_fin_du_jeu"));
        QCOMPARE(game.text("Label_score_jeu"), panel[0]);
        QCOMPARE(game.text("Label_resultat_temps"), panel[1]);
        QCOMPARE(game.text("Label_calcul"), panel[2]);
        QCOMPARE(game.text("Label_resultat_score"), panel[3]);
        QCOMPARE(game.runningTimers(), 0);
        game.env.advance(3000);
        QCOMPARE(game.text("Text_temps"), QString::number(seconds));

        QList<int> sounds(pictures, SoundNumber::son_bonne_reponse);
        sounds << SoundNumber::son_victoire;
        QCOMPARE(game.env.sound().played(), sounds);
        QCOMPARE(game.env.readFile(file), panel[3].toLatin1() + "\r\n");
        for (const ModeCase& other : kModeCases) {
            if (&other != &caseOf(mode))
                QVERIFY(!game.env.fileExists(QString::fromLatin1(other.file)));
        }
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("-500"));
        game.play();
        QCOMPARE(game.text("Label_best_score"), panel[3]);
    }

    // The best score is rewritten only above the stored one: a tie keeps the file and plays
    // nothing; a negative score above a lower best is saved; with effects off a new best is
    // saved silently.
    void theBestIsRewrittenOnlyAboveTheStoredOne_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<bool>("effectsOn");
        QTest::addColumn<bool>("newBest");
        QTest::newRow("a tie") << QByteArray("620\r\n") << 130 << true << false;
        QTest::newRow("one above") << QByteArray("619\r\n") << 130 << true << true;
        QTest::newRow("below zero, above the best") << QByteArray("-50\r\n") << 780 << true << true;
        QTest::newRow("below the best") << QByteArray("-20\r\n") << 780 << true << false;
        QTest::newRow("no file yet") << QByteArray() << 130 << true << true;
        QTest::newRow("effects off") << QByteArray("0\r\n") << 130 << false << true;
    }
    void theBestIsRewrittenOnlyAboveTheStoredOne()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, seconds);
        QFETCH(bool, effectsOn);
        QFETCH(bool, newBest);
        KeyGame game;
        const QString file = QString::fromLatin1(RecordFile::scoreMajeur);
        if (!stored.isEmpty())
            game.env.writeFile(file, stored);
        game.launch(Mode::Major);
        if (!effectsOn)
            game.click("Image_son");
        game.play();
        game.playThrough(Mode::Major, seconds);
        const QByteArray result = QByteArray::number(750 - seconds);
        QCOMPARE(game.text("Label_resultat_score"), QString::fromLatin1(result));
        QCOMPARE(game.env.readFile(file), newBest ? result + "\r\n" : stored);
        QCOMPARE(game.env.sound().played().contains(SoundNumber::son_victoire), newBest && effectsOn);
    }

    // -- Play, Back, timers ----------------------------------------------------------------------

    // Play during a game, or on the end panel, starts a new one: new places, every picture and
    // name of the mode back, points and time at 0; nothing of the dropped game is saved.
    void playStartsANewGame()
    {
        KeyGame game;
        game.launch(Mode::Major);
        game.play();
        game.dropOn(fr("Do_Majeur"), "P_rien");
        game.clickName(fr("Ré_Majeur"));
        game.env.advance(5000);
        game.scatter(spreadPlaces(15));
        game.play();
        QVERIFY(!game.env.fileExists(RecordFile::scoreMajeur));
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));
        QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
        QCOMPARE(game.placeOf("P_7b"), spreadPlaces(15).last());
        QVERIFY(game.shown("P_rien") && game.shown(fr("Do_Majeur")));
        QCOMPARE(game.name(fr("Do_Majeur"))->top(), 820.f);
        game.env.advance(1000);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("1"));

        game.playThrough(Mode::Major, 3);
        QVERIFY(game.shown("Picture_fin_du_jeu"));
        game.play();
        QVERIFY(!game.shown("Picture_fin_du_jeu"));
        QCOMPARE(game.runningTimers(), 2);
        QCOMPARE(game.env.readFile(RecordFile::scoreMajeur), QByteArray("746\r\n"));
    }

    // Back during a game saves nothing and shows the board as it was left; the next visit
    // starts a fresh window: effects on, only the new mode's flag.
    void backLeavesForTheBoardAndANewVisitStartsAfresh()
    {
        KeyGame game;
        game.launch(Mode::Major);
        game.click("Image_son");
        game.play();
        game.dropOn(fr("Do_Majeur"), "P_rien");
        game.click("Image_retour");
        QVERIFY(!game.loaded());
        QVERIFY(game.board()->isVisible());
        QVERIFY(ownVisible(game.board()->control<QWidget>(QStringLiteral("Picture_armures"))));
        QCOMPARE(game.env.clock().runningTimers(), 0);
        QVERIFY(!game.env.fileExists(RecordFile::scoreMajeur));

        TestEnv::click(game.board()->control<QWidget>(QStringLiteral("Label_min")));
        QCOMPARE(game.command("Command_son")->caption(), SoundToggle::kEffectsOn);
        QVERIFY(game.command("Command_mineur")->isVisible());
        QVERIFY(!game.command("Command_majeur")->isVisible());
    }

    // While a game runs the metronome swings and the time counts up every second; the end stops
    // both.
    void theMetronomeAndTheClockRunWithTheGame()
    {
        KeyGame game;
        game.launch(Mode::Minor);
        QLabel* metronome = game.control("Metronome_stop");
        const qint64 still = metronome->pixmap().cacheKey();
        game.play();
        QCOMPARE(game.timer("Timer1")->interval(), 1000);
        QCOMPARE(game.timer("Timer2")->interval(), 1000);
        game.env.advance(1000);
        const qint64 first = metronome->pixmap().cacheKey();
        game.env.advance(1000);
        QVERIFY(first != metronome->pixmap().cacheKey());
        QCOMPARE(metronome->pixmap().cacheKey(), still);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("2"));
        game.playThrough(Mode::Minor, 0);
        game.env.advance(1000);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("2"));
        QCOMPARE(metronome->pixmap().cacheKey(), still);
    }

    // A press brings its name in front of every name and picture; a click brings a picture in
    // front. Names show the program's pointer, pictures the platform's.
    void pressesAndClicksBringToTheFront()
    {
        KeyGame game;
        game.launch(Mode::Both);
        game.play();
        const auto frontmost = [&] {
            const QObjectList& children = game.window()->children();
            for (auto it = children.crbegin(); it != children.crend(); ++it) {
                if (auto* w = qobject_cast<QWidget*>(*it); w && ownVisible(w))
                    return w->objectName();
            }
            return QString();
        };
        QTest::mousePress(game.name(fr("Si_mineur")), Qt::LeftButton);
        QCOMPARE(frontmost(), fr("Si_mineur"));
        QTest::mouseRelease(game.name(fr("Si_mineur")), Qt::LeftButton);
        for (const char* picture : {"P_3b2", "P_rien2", "P_6d"}) {
            TestEnv::click(game.control<QWidget>(QString::fromLatin1(picture)));
            QCOMPARE(frontmost(), QString::fromLatin1(picture));
        }
        QCOMPARE(game.name(fr("Si_mineur"))->cursor().shape(), Qt::BitmapCursor);
        QVERIFY(!game.control("P_6d")->testAttribute(Qt::WA_SetCursor));
        QCOMPARE(game.control("Image_recommencer")->cursor().shape(), Qt::BitmapCursor);
    }

    // -- Pictures --------------------------------------------------------------------------------

    // Each signature has its own picture, 114 x 75 inside a one-pixel border, black on white,
    // shared by its two copies; more accidentals put more ink on the staff.
    void signaturePicturesAreDistinctAndShared()
    {
        KeyGame game;
        game.launch(Mode::Both);
        QSet<qint64> pictures;
        for (int sharps : {1, -1}) {
            int previousInk = -1;
            for (int n = 0; n <= 7; ++n) {
                QLabel* first = game.control(pictureOf(n * sharps));
                QLabel* second = game.control(pictureOf(n * sharps, true));
                QCOMPARE(first->size(), QSize(116, 77));
                QCOMPARE(first->pixmap().deviceIndependentSize().toSize(), QSize(114, 75));
                QCOMPARE(first->pixmap().cacheKey(), second->pixmap().cacheKey());
                pictures.insert(first->pixmap().cacheKey());
                const QImage image = first->pixmap().toImage();
                int ink = 0;
                for (int y = 0; y < image.height(); ++y) {
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        QCOMPARE(c.red() == c.green() && c.green() == c.blue(), true);
                        ink += c.value() < 128;
                    }
                }
                QVERIFY2(ink > previousInk, qPrintable(pictureOf(n * sharps)));
                previousInk = ink;
                QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
            }
        }
        QCOMPARE(pictures.size(), 15);
    }

    // Each accidental a signature adds stands on its own place of the treble staff, right of the
    // ones before it: sharps on F5 C5 G5 D5 A4 E5 B4, flats on B4 E5 A4 D5 G4 C5 F4. A sharp's
    // pitch is its middle, a flat's its bowl, a quarter of its height up from its lowest point.
    void eachAddedAccidentalStandsOnItsPlace_data()
    {
        QTest::addColumn<int>("accidentals");
        QTest::addColumn<QString>("place");
        const char* sharps[] = {"F5", "C5", "G5", "D5", "A4", "E5", "B4"};
        const char* flats[] = {"B4", "E5", "A4", "D5", "G4", "C5", "F4"};
        for (int n = 1; n <= 7; ++n) {
            QTest::addRow("%d sharps: %s", n, sharps[n - 1]) << n << QString::fromLatin1(sharps[n - 1]);
            QTest::addRow("%d flats: %s", n, flats[n - 1]) << -n << QString::fromLatin1(flats[n - 1]);
        }
    }
    void eachAddedAccidentalStandsOnItsPlace()
    {
        QFETCH(int, accidentals);
        QFETCH(QString, place);
        // Four times the designed size, where a step of the staff is 14 pixels.
        constexpr int kScale = 4;
        const QSize size(114 * kScale, 75 * kScale);
        const auto picture = [&](int n) { return notation::keySignaturePicture(n, size).toImage(); };
        const int toward = accidentals > 0 ? 1 : -1;
        const QRect added = changedBox(picture(accidentals - toward), picture(accidentals));
        QVERIFY(!added.isEmpty());
        if (accidentals != toward) {
            const QRect before = changedBox(picture(accidentals - 2 * toward), picture(accidentals - toward));
            QVERIFY2(added.left() > before.right(), "not right of the accidental before it");
        }
        // The staff's bottom line (E4, step 0) is the designed row 53, a step 3.5 rows.
        const int step = QStringLiteral("CDEFGAB").indexOf(place[0]) + 7 * place.mid(1).toInt() - (2 + 7 * 4);
        const double stepRows = 3.5 * kScale;
        const double expected = (53.5 - 3.5 * step) * kScale;
        const double pitch = accidentals > 0 ? (added.top() + added.bottom() + 1) / 2.0
                                             : added.bottom() + 1 - 0.25 * added.height();
QVERIFY2(std::abs(pitch - expected) < 0.25 * stepRows,
                 qPrintable(QStringLiteral("stands %1 steps off").arg((expected - pitch) / stepRows)));
    }
};

QTEST_MAIN(KeySignatureTest)
#include "tst_keysig.moc"
