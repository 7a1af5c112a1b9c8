/*
 * Qt Test suite for the grand-staff note-reading game: level 1's questions, answers, countdown and
 * end dialogs; level 2's chase set-up and targets; and leaving for the board. Each slot builds a
 * fresh GrandGame or GrandChase fixture, launches or finishes a level, and drives it through the
 * fixture's fake clock, queued random draws and recorded sounds and files. Draws and chase targets
 * are queued before the call that consumes them, and time passes only through env.advance. The
 * helpers in the anonymous namespace give the expected answer and sound for each of the 38 staff
 * rows, convert twips geometry to QRect, record the window's state at the moment it hides, and
 * measure key pictures pixel by pixel.
 */
#include <QDir>
#include <QRegularExpression>

#include "records/records.h"
#include "forms/geometry.h"
#include "forms/picture_button.h"
#include "common/artwork.h"
#include "reading/reading_artwork.h"
#include "reading_fixture.h"

using namespace kz;
using namespace kz::reading;
using kz::test::GrandGame;
using kz::test::TestEnv;
using GrandChase = kz::test::ChaseOf<GrandGame>;

namespace {

using enum NoteName;

// Form names of the two level-end dialogs, used to query env.forms() and to click inside them;
// dialogsAsDesigned picks kWon when the points are at least 200 and kLost otherwise.
const QString kWon = QStringLiteral("Form_gagner_Piano");
const QString kLost = QStringLiteral("Form_Perdu_piano");

using kz::test::kStartLeft;
using kz::test::kStepMs;

// The note names' places on the grand staff, as the answers judge them.
const QList<QPair<NoteName, QList<int>>> kAnswerSets = {
    {Do, {2, 9, 16, 22, 29, 36}},  {Re, {3, 10, 17, 23, 30, 37}}, {Mi, {4, 11, 18, 24, 31}},
    {Fa, {5, 12, 25, 32}},          {Sol, {6, 13, 19, 26, 33}},    {La, {0, 7, 14, 20, 27, 34}},
    {Si, {1, 8, 15, 21, 28, 35}},
};

// Returns the expected note name for a staff row by a linear search of kAnswerSets, e.g. row 22
// gives Do and row 19 gives Sol. The sets together cover rows 0 to 37 exactly once, so the
// trailing Do is reached only for rows outside that range.
NoteName nameOf(int row)
{
    // Structured bindings over QPair work here because QPair is std::pair in Qt 6.
    for (const auto& [name, rows] : kAnswerSets) {
        if (rows.contains(row))
            return name;
    }
    // Fallback for rows no set lists.
    return Do;
}

// A white key's sound: A1 to B3 from 200, C4 to D6 from 222; the staves share G3 to E4.
int soundOf(int row)
{
    // Rows 0..15 map straight on, e.g. row 9 gives 209, which randomTurnAsksOnlyFromANote expects.
    if (row <= 15)
        return 200 + row;
    // Rows 16..18 are the bass staff's top notes, C4 to E4; row 16 gives 222, the same sound as
    // row 22, the treble C4.
    if (row <= 18)
        return 222 + row - 16;
    // Rows 19..21 are the treble staff's lowest notes, G3 to B3, and reuse the bass sounds
    // 213..215 (rows 13..15).
    if (row <= 21)
        return 213 + row - 19;
    // Rows 22 and up continue from 222, so row 37 gives 237.
    return 222 + row - 22;
}

// Converts a control's twips geometry to a QRect so it can be compared with the design values,
// which are given in twips.
QRect rectOf(const QWidget* control)
{
    const TwipsRect r = twipsRect(control);
    return {r.left, r.top, r.width, r.height};
}

// What the game window was like at the moment it was hidden.
class HideWatcher : public QObject {
public:
    // The filter is installed on the game window at construction, so the watcher must be created
    // before the event it is meant to catch; it holds a reference and does not own the game.
    HideWatcher(GrandGame& game) : m_game(game) { game.window()->installEventFilter(this); }
    // The defaults are the opposite of what a level-end check expects (enabled, no dialog, an
    // impossible note count of -1), so a hide that was never observed fails those checks.
    bool seen = false;
    bool enabledAtHide = true;
    bool dialogLoadedAtHide = false;
    int notesAtHide = -1;

protected:
    // Records only the first Hide event and returns false each time, so the window still receives
    // every event.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !seen) {
            seen = true;
            enabledAtHide = m_game.window()->isEnabled();
            // True if either end dialog is already loaded when the window hides, which shows
            // whether the dialog was created before the hide.
            dialogLoadedAtHide = m_game.env.forms().isLoaded(kWon) || m_game.env.forms().isLoaded(kLost);
            notesAtHide = int(m_game.visibleNotes().size());
        }
        return false;
    }

private:
    // Referenced, not owned; the game has to outlive the watcher.
    GrandGame& m_game;
};

// How a key picture reads: the share of its opaque pixels that are orange, their mean lightness,
// and whether the corners of its frame, square and rounded alike, are see-through.
struct KeyReading {
    // Fraction of opaque pixels judged orange, from 0 to 1; stays 0 for an image with no opaque
    // pixels.
    double orangeShare = 0;
    // Mean HSL lightness of the opaque pixels, from 0 to 1.
    double lightness = 0;
    // True only when all five sampled corner points have alpha exactly 0.
    bool roundCorners = false;
};

// Converts to ARGB32 first so pixelColor and qAlpha read straight alpha in every source format.
KeyReading readKey(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    KeyReading reading;
    int opaque = 0, orange = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels with alpha below 200 count as see-through, which keeps antialiased edges out
            // of both averages.
            if (c.alpha() < 200)
                continue;
            ++opaque;
            reading.lightness += c.lightnessF();
            const int hue = c.hsvHue();
            // Orange means an HSV hue from 15 to 45 degrees with saturation above 0.5. Grey pixels
            // have hue -1 in Qt, so they never count, and the bool adds 0 or 1.
            orange += hue >= 15 && hue <= 45 && c.hsvSaturationF() > 0.5;
        }
    // Both averages guard against zero opaque pixels instead of dividing by zero.
    reading.orangeShare = opaque ? double(orange) / opaque : 0;
    reading.lightness = opaque ? reading.lightness / opaque : 0;
    // A rounded square with a corner radius of a sixth of its side still covers these points; a
    // disc inscribed in the frame does not.
    const int w = image.width(), h = image.height();
    reading.roundCorners = true;
    // Samples the very corner and four points 12% in from the sides and 10% in from the top and
    // bottom. For the 80x79 keys these are (0,0), (9,7), (70,7), (9,71) and (70,71).
    for (const QPoint corner : {QPoint(0, 0), QPoint(w * 12 / 100, h * 10 / 100), QPoint(w - 1 - w * 12 / 100, h * 10 / 100),
                                QPoint(w * 12 / 100, h - 1 - h * 10 / 100), QPoint(w - 1 - w * 12 / 100, h - 1 - h * 10 / 100)})
        reading.roundCorners = reading.roundCorners && qAlpha(image.pixel(corner)) == 0;
    return reading;
}

} // namespace

// Test slots grouped by the window, level 1, its end dialogs, the chase and leaving. Each slot
// builds its own game object, so no state carries between slots.
class ReadingGrandTest : public QObject {
    Q_OBJECT

private slots:
    // -- The window ------------------------------------------------------------------------

    // The window is created as designed: 38 hidden notes, two level flags and commands, the two
    // turn buttons out of reach, no subtitle line, the design title, the timers off.
    void windowAsDesigned()
    {
        // Default construction only creates the window; no level is launched, so everything
        // checked here is the design state.
        GrandGame game;
        Form* w = game.window();
        // Size in pixels, unlike the twips used elsewhere.
        QCOMPARE(w->size(), QSize(662, 536));
        // Counts only labels whose object names are exactly Image_note(n); the anchors keep other
        // Image_* controls out.
        const auto notes = w->findChildren<QLabel*>(QRegularExpression("^Image_note\\(\\d+\\)$"));
        QCOMPARE(notes.size(), 38);
        QVERIFY(game.visibleNotes().isEmpty());
        for (int row = 0; row < 38; ++row)
            QCOMPARE(leftTwips(game.note(row)), 4770);
        QCOMPARE(game.command("Command_recommencer")->caption(), QStringLiteral("Re&commencer"));
        QCOMPARE(game.command("Command_son")->caption(), QStringLiteral("Sans &bruitages"));
        for (int level = 1; level <= 2; ++level) {
            HiddenCommand* command = game.command(QStringLiteral("Command_niveau%1").arg(level));
            QVERIFY(command && !command->isEnabled() && command->isVisible());
            QCOMPARE(command->caption(), QStringLiteral("niveau%1").arg(level));
        }
        // The turn buttons exist but are neither enabled nor visible, so only code can press them,
        // as the tests below do with setValue.
        for (const char* turn : {"recommence3", "recommence4"})
            QVERIFY2(!game.command(turn)->isEnabled() && !game.command(turn)->isVisible(), turn);
        // command() returns null for names the window lacks; these names must stay absent.
        for (const char* absent : {"Command_niveau3", "recommence1", "recommence2", "NoteDo", "note_do_N2"})
            QVERIFY2(!game.command(absent), absent);
        // control() returns null for absent labels, while shown() reports whether an existing
        // control is visible.
        QVERIFY(!game.control("Label_description2") && !game.control("Label1") && !game.control("Label2"));
        QVERIFY(!game.shown("Label3") && !game.shown("Label4"));
        QLabel* title = game.control("Label_description");
        QCOMPARE(title->text(), QStringLiteral("Niveau 1"));
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(0, 192, 0));
        const QList<std::pair<const char*, int>> timers{
            {"Timer_kadenzola", 1000}, {"Timer_pacman", 500}, {"Timer_temps", 1000}, {"Timer_image_pacman", 200}};
        for (const auto& [name, interval] : timers) {
            QVERIFY2(!game.timer(name)->isEnabled(), name);
            QCOMPARE(game.timer(name)->interval(), interval);
        }
        // Comparing cacheKey requires the very same pixmap as staffPictureOf returns for this
        // clef, not an equal copy.
        QCOMPARE(game.control("Image_base")->pixmap().cacheKey(), staffPictureOf(game.clef()).cacheKey());
        QCOMPARE(leftTwips(game.control("Image_pacman10")), kStartLeft);
        // The chase figure already stands at its chase height here, though it stays hidden until
        // the chase set-up.
        QCOMPARE(topTwips(game.control("Image_bigman_stop")), 5820);
        QVERIFY(!game.shown("Image_bigman_stop") && !game.shown("Image_pacman"));
    }

    // The fourteen answer buttons carry their names, the level-1 C alone with a capital N.
    void answerButtonsAsNamed()
    {
        // Only existence and hidden state are checked here; routing to these buttons is covered by
        // answerPicturesRouteByTheLevelFlag.
        GrandGame game;
        for (const char* name : {"Note_do_n3", "note_ré_n3", "note_mi_n3", "note_fa_n3", "note_sol_n3", "note_la_n3",
                                 "note_si_n3", "note_do_n4", "note_ré_n4", "note_mi_n4", "note_fa_n4", "note_sol_n4",
                                 "note_la_n4", "note_si_n4"}) {
            // fromUtf8 is needed because some names contain an accented letter.
            HiddenCommand* button = game.command(QString::fromUtf8(name));
            QVERIFY2(button && !button->isVisible(), name);
        }
    }

    // One row per picture and edition; the English rows expect letter names and the French ones
    // solfège names.
    void answerPicturesAreRoundOrangeKeys_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("name");
        const QList<std::tuple<const char*, const char*, const char*>> answers{
            {"Image_do", "C", "Do"}, {"Image_re", "D", "Ré"}, {"Image_mi", "E", "Mi"}, {"Image_fa", "F", "Fa"},
            {"Image_si", "B", "Si"}, {"Image_la", "A", "La"}, {"Image_sol", "G", "Sol"}};
        for (const auto& [picture, english, french] : answers) {
            // fromUtf8 keeps the accented French name intact when it becomes the expected QString.
            QTest::addRow("en %s", picture) << Edition::English << picture << QString::fromUtf8(english);
            QTest::addRow("fr %s", picture) << Edition::French << picture << QString::fromUtf8(french);
        }
    }
    // The grand staff's answers are round orange keys bearing the edition's note names, pressed
    // a darker orange: cream squares are the other reading games' answers.
    void answerPicturesAreRoundOrangeKeys()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, picture);
        QFETCH(QString, name);
        GrandGame game(edition);
        auto* button = game.control<PictureButton>(picture);
        // Uses the device-independent size so the 80x79 check holds whatever the device pixel
        // ratio.
        const QSize size = button->normalPicture().deviceIndependentSize().toSize();
        QCOMPARE(size, QSize(80, 79));
        // Pixel-for-pixel equality with the artwork renderer at the same size, for both the normal
        // and the pressed state.
        QCOMPARE(button->normalPicture().toImage(),
                 artwork::answerButton(name, artwork::AnswerKey::Orange, false, size).toImage());
        QCOMPARE(button->pressedPicture().toImage(),
                 artwork::answerButton(name, artwork::AnswerKey::Orange, true, size).toImage());
        const KeyReading normal = readKey(button->normalPicture());
        const KeyReading pressed = readKey(button->pressedPicture());
        QVERIFY(normal.roundCorners && pressed.roundCorners);
        // More than 60% of opaque pixels must be orange; the message prints the measured share
        // when it fails.
        QVERIFY2(normal.orangeShare > 0.6, qPrintable(QString::number(normal.orangeShare)));
        QVERIFY2(pressed.orangeShare > 0.6, qPrintable(QString::number(pressed.orangeShare)));
        // The pressed key must be darker by more than 0.03 in mean lightness, not just differently
        // coloured.
        QVERIFY(pressed.lightness < normal.lightness - 0.03);
        // The test tells the looks apart: the other games' ivory key is neither round nor orange.
        const KeyReading ivory = readKey(artwork::answerButton(name, artwork::AnswerKey::Ivory, false, size));
        // Guards the measurement itself: if readKey called every key round and orange, the checks
        // above would prove nothing.
        QVERIFY(!ivory.roundCorners && ivory.orangeShare < 0.2);
    }

    // The controls stand where each edition designs them.
    void controlsStandAtTheirPlaces_data()
    {
        // Expected places are in twips and compared through rectOf.
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        const Edition en = Edition::English;
        const Edition fr = Edition::French;
        // Controls placed alike in both editions are added in this loop; the tag prefix keeps the
        // row names unique.
        for (Edition e : {en, fr}) {
            const char* tag = e == en ? "en" : "fr";
            QTest::addRow("%s background", tag) << e << "Image3" << QRect(0, 30, 9900, 5550);
            QTest::addRow("%s base", tag) << e << "Image_base" << QRect(525, 1155, 8700, 4005);
            // Note rows share their column and size; row 0 sits lowest (top 4605) and row 37
            // highest (top 1500).
            QTest::addRow("%s note 0", tag) << e << "Image_note(0)" << QRect(4770, 4605, 480, 480);
            QTest::addRow("%s note 37", tag) << e << "Image_note(37)" << QRect(4770, 1500, 480, 480);
            QTest::addRow("%s C", tag) << e << "Image_do" << QRect(2280, 5520, 1200, 1185);
            QTest::addRow("%s D", tag) << e << "Image_re" << QRect(3585, 5520, 1200, 1185);
            QTest::addRow("%s E", tag) << e << "Image_mi" << QRect(4890, 5520, 1200, 1185);
            QTest::addRow("%s F", tag) << e << "Image_fa" << QRect(6180, 5520, 1200, 1185);
            QTest::addRow("%s B", tag) << e << "Image_si" << QRect(2850, 6780, 1200, 1185);
            QTest::addRow("%s A", tag) << e << "Image_la" << QRect(4230, 6780, 1200, 1185);
            QTest::addRow("%s G", tag) << e << "Image_sol" << QRect(5610, 6780, 1200, 1185);
            QTest::addRow("%s play", tag) << e << "Image_recommencer" << QRect(8700, 5580, 1200, 1185);
            QTest::addRow("%s sound", tag) << e << "Image_son" << QRect(8700, 6780, 1200, 1185);
            QTest::addRow("%s back", tag) << e << "Image_retour" << QRect(60, 6780, 1200, 1185);
            QTest::addRow("%s metronome", tag) << e << "Metronome_stop" << QRect(1260, 6780, 795, 1200);
            QTest::addRow("%s title", tag) << e << "Label_description" << QRect(3900, 420, 2055, 375);
            QTest::addRow("%s end heading", tag) << e << "Label_fin_du_jeu" << QRect(3645, 840, 2655, 495);
            QTest::addRow("%s end verdict", tag) << e << "Label_fin_du_jeu_score" << QRect(3705, 1200, 2535, 435);
        }
        // From here on each edition places the control differently, so each row is written out.
        QTest::newRow("en time heading") << en << "Label_titre_temps_restant" << QRect(600, 420, 2400, 375);
        QTest::newRow("fr time heading") << fr << "Label_titre_temps_restant" << QRect(600, 420, 2340, 375);
        QTest::newRow("en time") << en << "Text_temps" << QRect(2940, 420, 540, 375);
        QTest::newRow("fr time") << fr << "Text_temps" << QRect(2820, 420, 540, 375);
        QTest::newRow("en lives heading") << en << "Label_text_vies" << QRect(600, 420, 960, 375);
        QTest::newRow("fr lives heading") << fr << "Label_text_vies" << QRect(600, 420, 840, 375);
        QTest::newRow("en life 1") << en << "Image_vie1" << QRect(1500, 420, 480, 480);
        QTest::newRow("en life 3") << en << "Image_vie3" << QRect(2100, 420, 480, 480);
        QTest::newRow("fr life 1") << fr << "Image_vie1" << QRect(1320, 420, 480, 480);
        QTest::newRow("fr life 3") << fr << "Image_vie3" << QRect(1920, 420, 480, 480);
        QTest::newRow("en score heading") << en << "Label7" << QRect(7440, 420, 1080, 375);
        QTest::newRow("fr score heading") << fr << "Label7" << QRect(7500, 420, 1080, 375);
        QTest::newRow("en points") << en << "Text_points" << QRect(8580, 420, 720, 375);
        QTest::newRow("fr points") << fr << "Text_points" << QRect(8700, 420, 660, 375);
        QTest::newRow("en best heading") << en << "Label_titre_best_score" << QRect(6420, 780, 2100, 375);
        QTest::newRow("fr best heading") << fr << "Label_titre_best_score" << QRect(6120, 780, 2460, 375);
        QTest::newRow("en best") << en << "Label_best_score" << QRect(8580, 780, 660, 375);
        QTest::newRow("fr best") << fr << "Label_best_score" << QRect(8700, 780, 660, 375);
        QTest::newRow("en result") << en << "Label_resultat_score" << QRect(4035, 1620, 1875, 675);
        QTest::newRow("fr result") << fr << "Label_resultat_score" << QRect(4035, 1440, 1875, 675);
    }
    // Builds a game in the row's edition and checks one control's twips rectangle.
    void controlsStandAtTheirPlaces()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, name);
        QFETCH(QRect, place);
        GrandGame game(edition);
        QCOMPARE(rectOf(game.control<QWidget>(name)), place);
    }

    // -- Level 1 -----------------------------------------------------------------------------

    // Play asks the first question from treble C4, which is never asked first: a draw of C4 gives
    // the D4 above it.
    void playAsksFromTrebleC4_data()
    {
        // The row the random draw returns, and the row that must then be shown.
        QTest::addColumn<int>("drawn");
        QTest::addColumn<int>("shown");
        QTest::newRow("A1") << 0 << 0;
        QTest::newRow("bass C4") << 16 << 16;
        // A draw of treble C4 (row 22) is moved up one row, so D4 (row 23) is shown; bass C4 (row
        // 16) is not moved.
        QTest::newRow("treble C4 gives D4") << 22 << 23;
        QTest::newRow("D6") << 37 << 37;
    }
    void playAsksFromTrebleC4()
    {
        QFETCH(int, drawn);
        QFETCH(int, shown);
        GrandGame game;
        // The level is launched before the draw is queued and Play is pressed, so the draw is
        // still unused when Play consumes it.
        game.launch(1);
        // Queues the value returned by the game's next random draw; 38 matches the number of note
        // rows.
        game.env.random().pushDraw(drawn, 38, 0);
        game.play();
        QCOMPARE(game.visibleNotes(), QList<int>{shown});
        // The sound of the shown row, not of the drawn row, is played.
        QCOMPARE(game.env.sound().played(), QList<int>{soundOf(shown)});
        // The state's note number is 22 after Play whatever was drawn.
        QCOMPARE(game.state().numero_note, qint16(22));
        // Play starts the countdown timer and the one named Timer_kadenzola; the chase timers stay
        // off at level 1.
        QVERIFY(game.timer("Timer_temps")->isRunning() && game.timer("Timer_kadenzola")->isRunning());
        QVERIFY(!game.timer("Timer_pacman")->isEnabled() && !game.timer("Timer_image_pacman")->isEnabled());
        // Play with a level laid out leaves no hourglass, in contrast to
        // playWithoutALevelKeepsTheHourglass.
        QVERIFY(game.window()->cursor().shape() != Qt::WaitCursor);
    }

    // A level-1 turn with no note on the staff puts none up and sounds nothing; with two on it,
    // it takes the lower off and sounds the lowest left.
    void randomTurnAsksOnlyFromANote()
    {
        GrandGame game;
        game.launch(1);
        game.env.random().pushDraw(9, 38, 0);
        // setValue(true) presses the hidden turn button from code.
        game.command("recommence3")->setValue(true);
        QVERIFY(game.visibleNotes().isEmpty());
        QVERIFY(game.env.sound().played().isEmpty());
        // The queued draw is still there, which proves the turn returned before drawing.
        QCOMPARE(game.env.random().remaining(), 1); // nothing was drawn

        // Two notes are put up by hand; the turn takes off row 5, the lower, and the queued draw
        // adds row 9.
        game.note(5)->show();
        game.note(30)->show();
        game.command("recommence3")->setValue(true);
        QCOMPARE(game.visibleNotes(), (QList<int>{9, 30}));
        // 209 is soundOf(9): the lowest note left after the turn, not row 30.
        QCOMPARE(game.env.sound().played(), QList<int>{209});
    }

    // Each of the 38 places is named by its own answer: +10 and a new question for the right name,
    // -3 and the error sound for every other, the note staying.
    void everyPlaceIsNamedByItsOwnAnswer_data()
    {
        QTest::addColumn<int>("row");
        // One data row for each of the 38 places.
        for (int row = 0; row < 38; ++row)
            QTest::addRow("row %d", row) << row;
    }
    void everyPlaceIsNamedByItsOwnAnswer()
    {
        QFETCH(int, row);
        GrandGame game;
        game.launch(1);
        game.play();
        // Puts up a note other than the target, so that the turn's removal plus the queued draw
        // leaves exactly the target on the staff.
        game.putNote(row == 0 ? 1 : 0);
        game.env.random().pushDraw(row, 38, 0);
        game.command("recommence3")->setValue(true);
        QCOMPARE(game.visibleNotes(), QList<int>{row});
        int points = 0;
        // Tries each of the six wrong names first, each losing 3 points, for -18 in total, while
        // the question stays.
        for (int n = 0; n < kNoteNameCount; ++n) {
            if (NoteName(n) == nameOf(row))
                continue;
            game.env.sound().clear();
            game.answer(NoteName(n));
            points -= 3;
            QCOMPARE(game.points(), points);
            QCOMPARE(game.visibleNotes(), QList<int>{row});
            QCOMPARE(game.env.sound().played(), QList<int>{SoundNumber::son_erreur});
        }
        // Queues the next question at a different row (37, or 36 when the target is 37), so a
        // right answer visibly moves on.
        game.env.random().pushDraw(row == 37 ? 36 : 37, 38, 0);
        game.answer(nameOf(row));
        // The right name adds 10 to the -18, giving -8.
        QCOMPARE(game.points(), points + 10);
        QCOMPARE(game.visibleNotes(), QList<int>{row == 37 ? 36 : 37});
    }

    // A wrong answer takes the points before it sounds, as the treble game's does.
    void wrongAnswerTakesThePointsBeforeItSounds()
    {
        GrandGame game;
        game.launch(1);
        game.play();
        // Row 16 is bass C4, so Re is wrong and Do is right.
        game.putNote(16);
        int seen = 99;
        // Reads the points at the moment the error sound plays, which shows the order of deduction
        // and sound.
        game.env.sound().setWatcher([&](int number) {
            if (number == SoundNumber::son_erreur)
                seen = game.points();
        });
        game.answer(Re);
        // -3 here means the points were already taken when the sound started.
        QCOMPARE(seen, -3);
        game.answer(Do);
        // -3 + 10 = 7.
        QCOMPARE(game.points(), 7);
    }

    // Each answer picture runs its own level's answer button, by the level flag that shows.
    void answerPicturesRouteByTheLevelFlag()
    {
        // Index [n][0] is the button for the level flag Label3 and [n][1] the one for Label4, in
        // NoteName order.
        static const char* buttons[kNoteNameCount][2] = {
            {"Note_do_n3", "note_do_n4"},   {"note_ré_n3", "note_ré_n4"}, {"note_mi_n3", "note_mi_n4"},
            {"note_fa_n3", "note_fa_n4"},   {"note_sol_n3", "note_sol_n4"}, {"note_la_n3", "note_la_n4"},
            {"note_si_n3", "note_si_n4"},
        };
        GrandGame game;
        QString ran;
        for (const auto& pair : buttons) {
            for (const char* name : pair) {
                const QString button = QString::fromUtf8(name);
                // Replaces each button's action with one that records its name, so the string
                // shows which button ran and how often.
                game.command(button)->setAction([&ran, button] { ran += button; });
            }
        }
        // The countdown timer is enabled directly; answersCountOnlyWhileTheCountdownRuns shows
        // that answers are ignored without it.
        game.timer("Timer_temps")->setEnabled(true);
        for (int level = 0; level < 2; ++level) {
            // Exactly one level flag is visible at a time; that flag alone chooses the button.
            game.control("Label3")->setVisible(level == 0);
            game.control("Label4")->setVisible(level == 1);
            for (int n = 0; n < kNoteNameCount; ++n) {
                ran.clear();
                game.answer(NoteName(n));
                // An exact match means exactly one button ran, and only once.
                QCOMPARE(ran, QString::fromUtf8(buttons[n][level]));
            }
        }
    }

    // Before Play and after the end of the level, the answer pictures change nothing.
    void answersCountOnlyWhileTheCountdownRuns()
    {
        GrandGame game;
        // Launched but not played, so the countdown is off.
        game.launch(1);
        for (int n = 0; n < kNoteNameCount; ++n)
            game.answer(NoteName(n));
        QCOMPARE(game.points(), 0);
        QVERIFY(game.env.sound().played().isEmpty());

        // Losing with 150 points and choosing Yes sets level 1 up again without starting the
        // countdown, so answers must still change nothing.
        game.finishLevel(1, 150);
        game.clickIn(kLost, "Image_oui");
        game.env.sound().clear();
        for (int n = 0; n < kNoteNameCount; ++n)
            game.answer(NoteName(n));
        QCOMPARE(game.points(), 0);
        QVERIFY(game.env.sound().played().isEmpty());
    }

    // Play in the middle of level 1 starts it over from its set-up and from treble C4.
    void playMidLevelStartsTheLevelOver()
    {
        GrandGame game;
        game.launch(1);
        game.play();
        // One right and one wrong answer leave 7 points, which the second Play must reset.
        game.answerRight();
        game.answerWrong();
        // 2500 ms is two full one-second ticks, so the countdown from 60 reads 58.
        game.env.advance(2500);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("58"));
        // The draw is queued before Play so the restarted level asks row 23, again moved up from
        // treble C4.
        game.env.random().pushDraw(22, 38, 0);
        game.play();
        QCOMPARE(game.text("Text_temps"), QStringLiteral("60"));
        QCOMPARE(game.points(), 0);
        QCOMPARE(game.visibleNotes(), QList<int>{23});
    }

    // Play with no level laid out turns the pointer to the hourglass and starts nothing.
    void playWithoutALevelKeepsTheHourglass()
    {
        GrandGame game;
        // Shows the window form without launch(), so no level is laid out.
        game.env.forms().show(GrandGame::kWindow);
        game.play();
        QCOMPARE(game.window()->cursor().shape(), Qt::WaitCursor);
        // Counts the running timers on the fake clock; none may start.
        QCOMPARE(game.env.clock().runningTimers(), 0);
        QVERIFY(game.visibleNotes().isEmpty());
    }

    // -- End of level 1 and its dialogs -----------------------------------------------------

    // 200 points win level 1, 199 lose it; the countdown disables the window and leaves it shown,
    // the dialog clears it and hides it; the points display keeps the final points.
    void levelOneEndsDisabledAndTheDialogHidesIt_data()
    {
        // The points typed into the display, and the dialog the countdown's end must then open.
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("exactly 200") << 200 << kWon;
        QTest::newRow("199") << 199 << kLost;
        // Negative totals, reachable through wrong answers, also lose.
        QTest::newRow("below zero") << -6 << kLost;
    }
    void levelOneEndsDisabledAndTheDialogHidesIt()
    {
        QFETCH(int, points);
        QFETCH(QString, dialog);
        GrandGame game;
        game.launch(1);
        game.play();
        // Writes the points display directly, so the level-end check must read its result from the
        // display text.
        game.control("Text_points")->setText(QString::number(points));
        // The watcher is created before time runs so it catches the hide at the end of the level.
        HideWatcher watcher(game);
        // One millisecond short of the 60 s countdown nothing has ended yet; the next millisecond
        // ends the level.
        game.env.advance(59999);
        QVERIFY(!game.env.forms().isLoaded(dialog));
        QVERIFY(game.window()->isEnabled());
        game.env.advance(1);
        const Form* shown = game.env.forms().loaded(dialog);
        QVERIFY(shown && shown->isVisible());
        // At the moment of the hide the window was already disabled, the dialog already loaded and
        // the notes already cleared.
        QVERIFY(watcher.seen && !watcher.enabledAtHide && watcher.dialogLoadedAtHide);
        QCOMPARE(watcher.notesAtHide, 0);
        QVERIFY(!game.window()->isVisible() && !game.window()->isEnabled());
        QCOMPARE(game.text("Text_points"), QString::number(points));
        QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
        // The level-1 flag stays shown after the end.
        QVERIFY(game.shown("Label3"));
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // A win writes 2 into the grand staff's level file, whatever it held, and refreshes the board
    // before the dialog shows; the other games' level files stay as they were.
    void winWritesLevelTwo_data()
    {
        // The bytes stored in the grand staff's level file before the win; a null array means no
        // file is written.
        QTest::addColumn<QByteArray>("saved");
        QTest::newRow("1") << QByteArray("1\r\n");
        QTest::newRow("2") << QByteArray("2\r\n");
        // Default-constructed, so isNull() is true and the file is left out.
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("a level this game does not have") << QByteArray("4\r\n");
        QTest::newRow("not a number") << QByteArray("x");
    }
    void winWritesLevelTwo()
    {
        QFETCH(QByteArray, saved);
        GrandGame game;
        // isNull rather than isEmpty tells the no-file row apart from the others.
        if (!saved.isNull())
            game.env.writeFile(RecordFile::niveauSolFa, saved);
        // The other games' level files hold distinct values, so any stray write to them would
        // show.
        game.env.writeFile(RecordFile::niveauSol, "3\r\n");
        game.env.writeFile(RecordFile::niveauFa, "1\r\n");
        // 230 points is a win at level 1.
        game.finishLevel(1, 230);
        QVERIFY(game.dialog(kWon));
        QCOMPARE(game.env.readFile(RecordFile::niveauSolFa), QByteArray("2\r\n"));
        QCOMPARE(game.env.readFile(RecordFile::niveauSol), QByteArray("3\r\n"));
        QCOMPARE(game.env.readFile(RecordFile::niveauFa), QByteArray("1\r\n"));
        // The board is refreshed once, in step with the file write.
        QCOMPARE(game.board()->refreshes, 1);
        QCOMPARE(game.env.sound().last(), SoundNumber::son_victoire);
    }

    // A loss touches no file, refreshes nothing and plays nothing of its own.
    void lossWritesNothing()
    {
        GrandGame game;
        // A level file exists, so the checks can show that a loss leaves it unchanged.
        game.env.writeFile(RecordFile::niveauSolFa, "1\r\n");
        game.finishLevel(1, 190);
        QVERIFY(game.dialog(kLost));
        QCOMPARE(game.env.readFile(RecordFile::niveauSolFa), QByteArray("1\r\n"));
        QCOMPARE(game.board()->refreshes, 0);
        QVERIFY(!game.env.sound().played().contains(SoundNumber::son_victoire));
    }

    // With the game's effects off the won dialog is silent; the file is written all the same.
    void silentWinStillUnlocks()
    {
        GrandGame game;
        game.launch(1);
        // Clicking the sound picture before Play turns the game's effects off for this level.
        game.click("Image_son");
        game.play();
        game.control("Text_points")->setText(QStringLiteral("200"));
        // Exactly 60000 ms lets the countdown run out.
        game.env.advance(60000);
        QVERIFY(game.dialog(kWon));
        QVERIFY(game.env.sound().played().isEmpty());
        QCOMPARE(game.env.readFile(RecordFile::niveauSolFa), QByteArray("2\r\n"));
    }

    // Won, Yes: the chase is set up in the game window, shown and enabled, waiting for Play.
    void wonYesSetsUpTheChase()
    {
        GrandGame game;
        // The stored best score must appear on the chase set-up.
        game.env.writeFile(RecordFile::scoreSolFa, "85\r\n");
        game.finishLevel(1, 240);
        game.clickIn(kWon, "Image_oui");
        // Lets deferred deletions run before checking that the won dialog is unloaded.
        TestEnv::flushDeletes();
        QVERIFY(!game.env.forms().isLoaded(kWon));
        QVERIFY(game.window()->isVisible() && game.window()->isEnabled());
        QCOMPARE(game.text("Label_description"), QStringLiteral("LEVEL 2"));
        QVERIFY(game.shown("Label4") && !game.shown("Label3"));
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("85"));
        // All three lives are shown at the chase set-up.
        for (const char* life : {"Image_vie1", "Image_vie2", "Image_vie3"})
            QVERIFY2(game.shown(life), life);
        // The chase waits for Play, so no timer runs yet.
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // Won, No: the stopped game shows again, enabled, with the final points and the countdown at
    // "0"; Play starts level 1 again.
    void wonNoShowsTheStoppedGameEnabled()
    {
        GrandGame game;
        game.finishLevel(1, 210);
        game.clickIn(kWon, "Image_non");
        QVERIFY(!game.env.forms().isLoaded(kWon));
        QVERIFY(game.window()->isVisible() && game.window()->isEnabled());
        QCOMPARE(game.text("Text_points"), QStringLiteral("210"));
        QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
        QVERIFY(game.visibleNotes().isEmpty());
        QCOMPARE(game.env.clock().runningTimers(), 0);
        // Play after No starts level 1 over: points reset, countdown back to 60 and running.
        game.play();
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));
        QCOMPARE(game.text("Text_temps"), QStringLiteral("60"));
        QVERIFY(game.timer("Timer_temps")->isRunning());
    }

    // Lost, Yes: level 1 afresh in the enabled window; the dialog names the first level.
    void lostYesSetsLevelOneUpAgain_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("topName");
        QTest::addColumn<QString>("topLine");
        // The top line's control name differs by edition: Label3 in English, Label1 in French.
        QTest::newRow("English") << Edition::English << "Label3" << "The first level was not reached!";
        QTest::newRow("French") << Edition::French << "Label1" << "Le premier niveau n'a pas été atteint!";
    }
    void lostYesSetsLevelOneUpAgain()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, topName);
        QFETCH(QString, topLine);
        GrandGame game(edition);
        // 120 points is a loss.
        game.finishLevel(1, 120);
        const Form* lost = game.dialog(kLost);
        QVERIFY(lost);
        QCOMPARE(lost->control<QLabel>(topName)->text(), topLine);
        game.clickIn(kLost, "Image_oui");
        QVERIFY(!game.env.forms().isLoaded(kLost));
        QVERIFY(game.window()->isVisible() && game.window()->isEnabled());
        // Level 1 is set up again at 60 s and 0 points, but its countdown does not start until
        // Play.
        QCOMPARE(game.text("Text_temps"), QStringLiteral("60"));
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));
        QVERIFY(game.shown("Label3"));
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // Lost, No: the game window is gone, the board shows with the default pointer, unrefreshed,
    // and the level file is untouched.
    void lostNoReturnsToTheBoard()
    {
        GrandGame game;
        game.env.writeFile(RecordFile::niveauSolFa, "2\r\n");
        // Losing with 0 points opens the lost dialog.
        game.finishLevel(1, 0);
        // The board is hidden and given the hourglass first, so the checks show that the No click
        // itself shows it and resets its pointer.
        game.board()->hide();
        game.board()->setCursor(Qt::WaitCursor);
        game.clickIn(kLost, "Image_non");
        // loaded() false means the game window itself was unloaded, not just hidden.
        QVERIFY(!game.loaded() && !game.env.forms().isLoaded(kLost));
        QVERIFY(game.board()->isVisible());
        QCOMPARE(game.board()->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(game.board()->refreshes, 0);
        QCOMPARE(game.env.readFile(RecordFile::niveauSolFa), QByteArray("2\r\n"));
        QCOMPARE(game.env.clock().runningTimers(), 0);
    }

    // The dialogs' sizes, frames, lines and buttons in each edition; the lost dialog has no frame.
    void dialogsAsDesigned_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<int>("points");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("frameless");
        QTest::addColumn<QString>("topName");
        QTest::addColumn<QString>("topText");
        QTest::addColumn<QRect>("top");
        QTest::addColumn<QString>("questionName");
        QTest::addColumn<QString>("questionText");
        QTest::addColumn<QRect>("question");
        QTest::addColumn<QRect>("yes");
        QTest::addColumn<QRect>("no");
        // Each row gives the dialog size and the label and button places in twips; the line texts
        // and their control names differ by edition.
        QTest::newRow("won, en") << Edition::English << 200 << QSize(3840, 3420) << false << "Label3"
                                 << "You obtained more than 200 points" << QRect(420, 240, 3015, 615) << "Label1"
                                 << "Do you want to start the next level?" << QRect(360, 1020, 3135, 675)
                                 << QRect(585, 1860, 1200, 1185) << QRect(2145, 1860, 1200, 1185);
        QTest::newRow("won, fr") << Edition::French << 200 << QSize(3840, 3420) << false << "Label3"
                                 << "Tu as obtenu plus de 200 points" << QRect(360, 240, 3015, 615) << "Label1"
                                 << "Veux-tu commencer le niveau supérieur?" << QRect(300, 1020, 3135, 675)
                                 << QRect(540, 1980, 1200, 1185) << QRect(2100, 1980, 1200, 1185);
        // The lost dialog is frameless and 3825x3150 twips, smaller than the won dialog's
        // 3840x3420.
        QTest::newRow("lost, en") << Edition::English << 0 << QSize(3825, 3150) << true << "Label3"
                                  << "The first level was not reached!" << QRect(360, 180, 3015, 615) << "Label1"
                                  << "Do you want to play again?" << QRect(300, 960, 3135, 675)
                                  << QRect(525, 1800, 1200, 1185) << QRect(2085, 1800, 1200, 1185);
        QTest::newRow("lost, fr") << Edition::French << 0 << QSize(3825, 3150) << true << "Label1"
                                  << "Le premier niveau n'a pas été atteint!" << QRect(375, 240, 3075, 855)
                                  << "Label2" << "Veux-tu recommencer?" << QRect(285, 1080, 3255, 495)
                                  << QRect(532, 1680, 1200, 1185) << QRect(2092, 1680, 1200, 1185);
    }
    void dialogsAsDesigned()
    {
        QFETCH(Edition, edition);
        QFETCH(int, points);
        QFETCH(QSize, size);
        QFETCH(bool, frameless);
        QFETCH(QString, topName);
        QFETCH(QString, topText);
        QFETCH(QRect, top);
        QFETCH(QString, questionName);
        QFETCH(QString, questionText);
        QFETCH(QRect, question);
        QFETCH(QRect, yes);
        QFETCH(QRect, no);
        GrandGame game(edition);
        // finishLevel(1, points) ends level 1 with the given total; 200 wins and 0 loses.
        game.finishLevel(1, points);
        Form* shown = game.dialog(points >= 200 ? kWon : kLost);
        QVERIFY(shown && shown->isVisible());
        // Sizes are designed in twips and compared in pixels through kTwipsPerPixel.
        QCOMPARE(shown->size(), size / kTwipsPerPixel);
        const QRect screen = shown->screen()->geometry();
        // The dialog is centred on its screen with integer division.
        QCOMPARE(shown->pos(), QPoint((screen.width() - shown->width()) / 2, (screen.height() - shown->height()) / 2));
        QCOMPARE(shown->windowFlags().testFlag(Qt::FramelessWindowHint), frameless);
        // A title bar exactly when there is a frame, and never a close button, so only Yes or No
        // can dismiss the dialog.
        QCOMPARE(shown->windowFlags().testFlag(Qt::WindowTitleHint), !frameless);
        QVERIFY(!shown->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        const QList<std::tuple<QString, QString, QRect>> lines{{topName, topText, top},
                                                               {questionName, questionText, question}};
        for (const auto& [name, text, place] : lines) {
            auto* label = shown->control<QLabel>(name);
            QCOMPARE(label->text(), text);
            QCOMPARE(rectOf(label), place);
            // Both lines in each dialog use a 15 px bold font in pure green.
            QCOMPARE(label->font().pixelSize(), 15);
            QVERIFY(label->font().bold());
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        }
        QCOMPARE(rectOf(shown->control<QWidget>("Image_oui")), yes);
        QCOMPARE(rectOf(shown->control<QWidget>("Image_non")), no);
    }

    // -- The chase ---------------------------------------------------------------------------

    // The chase set-up shows the lives and the grand staff's best score, hides the time, and
    // leaves the sprites waiting; the other games' best scores are not read.
    void chaseSetUpReadsTheGrandStaffBestScore_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("title");
        QTest::newRow("English") << Edition::English << "LEVEL 2";
        QTest::newRow("French") << Edition::French << "NIVEAU 2";
    }
    void chaseSetUpReadsTheGrandStaffBestScore()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, title);
        GrandChase game(edition);
        // A negative best score is written to check that it is shown as stored.
        game.env.writeFile(RecordFile::scoreSolFa, "-7\r\n");
        // The treble game's score file holds a different value, so reading the wrong file would
        // show.
        game.env.writeFile(RecordFile::scoreSol, "512\r\n");
        game.launch(2);
        QCOMPARE(game.text("Label_description"), title);
        // The countdown field is set to 1000 but hidden during the chase.
        QCOMPARE(game.text("Text_temps"), QStringLiteral("1000"));
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("-7"));
        QVERIFY(!game.shown("Text_temps") && !game.shown("Label_titre_temps_restant"));
        QVERIFY(game.shown("Label4") && !game.shown("Label3"));
        QCOMPARE(game.lives(), 3);
        QVERIFY(game.shown("Label_titre_best_score") && game.shown("Label_best_score"));
        QVERIFY(game.shown("Image_bigman_stop") && !game.shown("Image_pacman"));
        // Starting places of the two sprites in twips; the step interval of Timer_pacman must
        // equal kStepMs.
        QCOMPARE(leftTwips(game.ghost()), 8000);
        QCOMPARE(leftTwips(game.pacman()), 9200);
        QCOMPARE(topTwips(game.pacman()), 5820);
        QCOMPARE(game.timer("Timer_pacman")->interval(), kStepMs);
        QCOMPARE(game.env.clock().runningTimers(), 0);
        QVERIFY(game.visibleNotes().isEmpty());
    }

    // Pacman waits over the Play picture after the set-up; the click still reaches Play.
    void playTakesTheClickUnderTheWaitingPacman()
    {
        GrandChase game;
        game.launch(2);
        QVERIFY(rectOf(game.control<QWidget>("Image_recommencer")).contains(rectOf(game.pacman())));
        // Queues the first target before the click that starts the chase.
        game.pushTarget(30);
        const QPoint spot = game.pacman()->geometry().center();
        // The widget under the pacman's centre must be the Play picture itself, so the click is
        // delivered to Play and not to the sprite.
        QWidget* under = game.window()->childAt(spot);
        QCOMPARE(under, game.control<QWidget>("Image_recommencer"));
        // mapFrom turns the window point into the Play picture's own coordinates for the click.
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(game.window(), spot));
        QVERIFY(game.running());
        QCOMPARE(game.target(), 30);
    }

    // The next target may be the same place again, and a plain place after one with ledger lines
    // carries the plain picture; the earlier target is no longer marked.
    void nextTargetsClearTheMark()
    {
        GrandChase game;
        // start(0) is the fixture's chase start with its argument 0.
        game.start(0);
        // The next target is the same row 0 again.
        game.pushTarget(0);
        game.answerTarget();
        QCOMPARE(game.target(), 0);
        QCOMPARE(game.points(), 10);
        // Row 27 is La in kAnswerSets, so the La answer below is right and brings the points to
        // 20.
        game.pushTarget(27);
        game.answer(La);
        QCOMPARE(game.target(), 27);
        // The earlier target's note is no longer enabled in its own right, which is the mark being
        // cleared.
        QVERIFY(!ownEnabled(game.note(0)));
        // The ghost carries the picture the chase gives for row 27.
        QCOMPARE(game.ghost()->pixmap().cacheKey(), game.chase().ghostPicture(27).cacheKey());
        QCOMPARE(topTwips(game.pacman()), 2330);
        QCOMPARE(game.points(), 20);
    }

    // -- Leaving -----------------------------------------------------------------------------

    // Back in the middle of a level: the window goes with its timers, the board shows refreshed,
    // and the next visit starts as designed, effects on.
    void backLeavesForTheBoard()
    {
        GrandChase game;
        // start(4) is the fixture's chase start with its argument 4, so Back is pressed in the
        // middle of a level.
        game.start(4);
        // Effects are turned off first, so the next visit must show them on again.
        game.click("Image_son");
        // The board is hidden so its visibility afterwards comes from Back.
        game.board()->hide();
        game.click("Image_retour");
        QVERIFY(!game.loaded());
        QVERIFY(game.board()->isVisible());
        QCOMPARE(game.board()->refreshes, 1);
        QCOMPARE(game.env.clock().runningTimers(), 0);
        // Deferred deletions run before the next launch, so the new window does not meet the old
        // one.
        TestEnv::flushDeletes();
        game.launch(1);
        // The new visit shows the designed caption, step interval and sprite visibility, with
        // nothing carried over from the last visit.
        QCOMPARE(game.command("Command_son")->caption(), QStringLiteral("Sans &bruitages"));
        QCOMPARE(game.timer("Timer_pacman")->interval(), kStepMs);
        QVERIFY(!game.shown("Image_bigman_stop"));
    }
};

// Generates main() for the test class; the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(ReadingGrandTest)
#include "tst_reading_grand.moc"
