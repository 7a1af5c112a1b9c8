#include <QLabel>
#include <QPixmap>
#include <QTest>

#include "drag_fixture.h"
#include "forms/sound.h"
#include "keysig/drag_game.h"

using namespace kz;
using namespace kz::drag;
using kz::test::DragGame;
using kz::test::TestEnv;

namespace {

// A game shaped like the symbols games, unlike the key signatures: one picture per name, zones
// of their own (one reaching right of its picture), pictures shown at design, a scatter that
// draws every Left before any Top and shows nothing, and set-ups that show their own names and
// pictures and hide the rest.
constexpr NameDef kNames[] = {
    {"Name_ronde", {"Whole", "Ronde"}, {0, 0, 0}, 13000, 9000, {0, -1}, {-800, -200, -100, 600}},
    {"Name_cle", {"Clef", "Clé"}, {0, 0, 0}, 13000, 9500, {1, -1}, {-700, 100, -100, 900}},
    {"Name_pause", {"Rest", "Pause"}, {0, 0, 0}, 13000, 9900, {2, -1}, {-800, -200, -100, 800}},
};
constexpr PictureDef kPictures[] = {
    {"Picture_ronde", 13200, 6300, 900, 750, 0},
    {"Picture_cle", 20220, 1140, 1155, 945, 1},
    {"Picture_pause", 18540, 4920, 765, 675, 2},
};
constexpr Home kNotesHomes[] = {{0, 720, 1310}, {1, 720, 1720}};
constexpr Home kRestsHomes[] = {{2, 720, 2540}};
constexpr int kScatterOrder[] = {2, 0, 1};
constexpr ScatterDef kScatters[] = {{"Command1", "Command1", kScatterOrder, 4380, 5160, 840, 3800, true, false}};
constexpr ModeDef kModes[] = {
    {"Command_notes", "notes", "scores/notes.txt", 0, kNotesHomes, true},
    {"Command_silences", "silences", "scores/silences.txt", 0, kRestsHomes, true},
};
constexpr DragLayout kLayout{
    {780, 420, 885, 375},   {1680, 420, 960, 375},   {4680, 420, 1860, 375},   {6540, 420, 945, 375},
    {9480, 420, 1020, 375}, {10560, 420, 720, 375},  {3750, 6780, 1200, 1185}, {5400, 6780, 1200, 1185},
    {7050, 6780, 1200, 1185}, {10920, 6765, 795, 1200}, {3053, 1320, 5895, 4515},
};

constexpr Decoration kDecorations[] = {{"Label1", {1080, 900, 75, 5295}}, {"Label2", {720, 1080, 3495, 75}}};

QPixmap whitePicture(int, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    return pixmap;
}

const DragGameTable kToy{
    .window = "Form_toy",
    .width = 12000,
    .height = 8100,
    .background = {0, 0, 12000, 6720},
    .ruleTop = 760,
    .ruleLeft = 720,
    .ruleRight = 11220,
    .layout = {kLayout, kLayout},
    .names = kNames,
    .nameLook = {"Times New Roman", 9.75, 1785, 255},
    .pictures = kPictures,
    .picturesShownAtDesign = true,
    .pictureArt = whitePicture,
    .modes = kModes,
    .scatters = kScatters,
    .showNamesCommand = nullptr,
    .showNamesCaption = nullptr,
    .metronomeMs = 541,
    .clockMs = 1000,
    .headingsOnWhite = false,
    .backCommand = "Command_retour",
    .backCaption = "&Retour",
    .decorations = kDecorations,
};

// A game whose best-score files depend on more than the mode.
class ToyWindow : public DragWindow {
public:
    explicit ToyWindow(Forms& forms) : DragWindow(forms, kToy) {}

protected:
    QString scoreFileOf(const ModeDef& mode) const override
    {
        return QStringLiteral("scores/%1_toy.txt").arg(QString::fromLatin1(mode.caption));
    }
};

class ToyGame : public DragGame {
public:
    ToyGame() : DragGame(QStringLiteral("Form_toy"), Edition::English)
    {
        env.forms().registerForm(QStringLiteral("Form_toy"), [](Forms& f) { return new ToyWindow(f); });
    }
    // As the symbols board opens a category: show the window, raise the flag.
    void open(const char* flag)
    {
        env.forms().show(QStringLiteral("Form_toy"));
        command(QString::fromLatin1(flag))->setVisible(true);
    }
};

} // namespace

class DragEngineTest : public QObject {
    Q_OBJECT

private slots:
    // Pictures shown at design wait right of the window, and no name shows, until Play. The
    // decorations stand behind the names, the headings straight on the background.
    void nothingShowsBeforePlay()
    {
        ToyGame game;
        game.open("Command_notes");
        QVERIFY(game.shown("Picture_ronde"));
        QCOMPARE(game.placeOf("Picture_ronde"), QPoint(13200, 6300));
        QVERIFY(!game.shown("Name_ronde"));
        QCOMPARE(game.env.clock().runningTimers(), 0);
        const QObjectList& children = game.window()->children();
        QVERIFY(children.indexOf(game.control("Label2")) < children.indexOf(game.control("Name_ronde")));
        QCOMPARE(twipsRect(game.control("Label1")).height, 5295);
        QVERIFY(!game.control("Label_titre_temps_restant")->autoFillBackground());
        QVERIFY(game.control("Label7")->autoFillBackground());
    }

    // The game's Back command leads to the board as the Back picture does, from any state.
    void theBackCommandLeadsToTheBoard()
    {
        ToyGame game;
        game.open("Command_silences");
        game.play();
        game.command("Command_retour")->setValue(true);
        TestEnv::flushDeletes();
        QVERIFY(!game.loaded());
        QVERIFY(game.env.forms().get(QStringLiteral("Form_tableau"))->isVisible());
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // Play scatters every picture, all Lefts before all Tops in the scatter's order, then the
    // flagged set-up shows its own names and pictures, hides the others, puts its names home and
    // reads the mode's file; no command shows the names.
    void playRunsTheScatterThenTheSetUp()
    {
        ToyGame game;
        game.env.writeFile(QStringLiteral("scores/notes_toy.txt"), "42\r\n");
        game.open("Command_notes");
        for (int left : {5000, 6000, 7000})
            game.env.random().pushDraw(left, 5160, 4380);
        for (int top : {900, 1900, 2900})
            game.env.random().pushDraw(top, 3800, 840);
        game.play();
        QCOMPARE(game.placeOf("Picture_pause"), QPoint(5000, 900));
        QCOMPARE(game.placeOf("Picture_ronde"), QPoint(6000, 1900));
        QCOMPARE(game.placeOf("Picture_cle"), QPoint(7000, 2900));
        QVERIFY(game.shown("Picture_ronde") && game.shown("Picture_cle") && !game.shown("Picture_pause"));
        QVERIFY(game.shown("Name_ronde") && game.shown("Name_cle") && !game.shown("Name_pause"));
        QCOMPARE(QPointF(game.name("Name_cle")->left(), game.name("Name_cle")->top()), QPointF(720, 1720));
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("42"));
        QCOMPARE(game.timer("Timer1")->interval(), 541);
        QCOMPARE(game.env.clock().runningTimers(), 2);
        QVERIFY(game.window()->cursor().shape() != Qt::WaitCursor);
    }

    // Each name has its own zone: the clef's reaches right of its picture's left edge.
    void eachNameHasItsOwnZone()
    {
        ToyGame game;
        game.open("Command_notes");
        game.env.random().pushDraw(5000, 5160, 4380); // Picture_pause
        game.env.random().pushDraw(5000, 5160, 4380); // Picture_ronde
        game.env.random().pushDraw(5000, 5160, 4380); // Picture_cle
        game.env.random().pushDraw(2000, 3800, 840);
        game.env.random().pushDraw(2000, 3800, 840);
        game.env.random().pushDraw(2000, 3800, 840);
        game.play();
        game.drag(QStringLiteral("Name_ronde"), 5040, 2000); // 40 right of the picture's edge: wrong
        QCOMPARE(game.points(), -3);
        game.drag(QStringLiteral("Name_cle"), 5040, 2080); // the clef's zone reaches 100 right
        QCOMPARE(game.points(), 47);
        game.drag(QStringLiteral("Name_ronde"), 4785, 2330); // 215 left and 330 below: right
        QCOMPARE(game.points(), 97);
    }

    // The end check reads every picture: the pictures the set-up hid count as gone, so matching
    // the mode's own ends the game, and a new best goes to the file the game names.
    void theEndCheckReadsEveryPicture()
    {
        ToyGame game;
        game.open("Command_silences");
        game.play();
        QVERIFY(!game.shown("Picture_ronde"));
        game.env.advance(7000);
        game.dropOn(QStringLiteral("Name_pause"), QStringLiteral("Picture_pause"));
        QVERIFY(game.shown("Picture_fin_du_jeu"));
        QCOMPARE(game.text("Label_resultat_score"), QStringLiteral("43"));
        QCOMPARE(game.env.readFile(QStringLiteral("scores/silences_toy.txt")), QByteArray("43\r\n"));
        QCOMPARE(game.env.sound().played(), (QList<int>{SoundNumber::son_bonne_reponse, SoundNumber::son_victoire}));
    }
};

QTEST_MAIN(DragEngineTest)
#include "tst_drag_engine.moc"
