/*
 * Tests the notation-symbols drag game: the window opens from the board through one of its
 * category entries, and Play scatters the pictures that the labels are dropped on. The tables at
 * the top describe what the window should show: which picture each label belongs to, the labels of
 * each category and edition, their captions under British, American or French naming, the order in
 * which Play draws the pictures' places, where each label waits at home in twips, and the eight
 * best-score files. SymbolsGame builds on DragGame: launch opens the window from the board,
 * scatter queues the random draws, and play consumes them, so every test calls launch, then
 * playWith, then drops. The tests cover set-up, the drop zones, the wrong-drop penalty, the end
 * panel with its best-score file, the timers, and the way back.
 */
#include <QApplication>
#include <QHash>
#include <QScopeGuard>
#include <QLabel>
#include <QTest>

#include "records/records.h"
#include "common/sound_toggle.h"
#include "drag_fixture.h"
#include "forms/sound.h"

using namespace kz;
using kz::test::DragGame;
using kz::test::TestEnv;

namespace {

// The form name of the game window, handed to DragGame; every control the tests look up belongs to
// it.
const QString kWindow = QStringLiteral("Form_signes_notation");
// The board form that launch shows and clicks through, and that Back must show again.
const QString kBoard = QStringLiteral("Form_tableau");

// Many names carry é, è or ï, so the literals are read as UTF-8; reading them as Latin-1 would
// turn each accented letter into two wrong characters, and no control would match.
QString u(const char* text) { return QString::fromUtf8(text); }
// Builds a QStringList from plain literals through u, so the accented names keep their letters.
QStringList list(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << u(t);
    return out;
}

// Each label's picture.
const QHash<QString, QString> kPictureOf{
    {u("Label_ronde"), u("Picture_ronde")},
    {u("Label_blanche_pointée"), u("Picture_blancheP")},
    {u("Label_blanche"), u("Picture_blanche")},
    {u("Label_noire_pointée"), u("Picture_noireP")},
    {u("Label_noire"), u("Picture_noire")},
    {u("Label_croche_pointée"), u("Picture_crocheP")},
    {u("Label_croche"), u("Picture_croche")},
    {u("Label_double_croche"), u("Picture_DoubleCroche")},
    {u("Label_triple_croche"), u("Picture_tripleCroche")},
    {u("Label_quadruple_croche"), u("Picture_quadrupleCroche")},
    {u("Label_pause"), u("Picture_pause")},
    {u("Label_demi_pause"), u("Picture_demiPause")},
    {u("Label_soupir"), u("Picture_soupir")},
    {u("Label_demi_soupir"), u("Picture_DemiSoupir")},
    {u("Label_quart_soupir"), u("Picture_quart_soupir")},
    {u("Label_huitième_soupir"), u("Picture_8_soupir")},
    {u("Label_seizième_soupir"), u("Picture_16_soupir")},
    {u("Label_bécarre"), u("Picture_becarre")},
    {u("Label_dièse"), u("Picture_dièze")},
    {u("Label_bémol"), u("Picture_bemol")},
    {u("Label_double_dièse"), u("Picture_double_dièze")},
    {u("Label_double_bémol"), u("Picture_double_bémol")},
    {u("Label_clé_sol"), u("Picture_cle_sol")},
    {u("Label_clé_fa"), u("Picture_clé_fa")},
    {u("Label_clé_Ut"), u("Picture_clé_ut")},
    {u("Label_portée"), u("Picture_portee")},
    {u("Label_liaison"), u("Picture_liaison")},
    {u("Label_triolet"), u("Picture_triolet")},
};

// The note labels in the order that kBritish, kAmerican and the first ten of kFrenchCaptions
// follow; captions pairs them by index, so moving one label here shifts every name after it.
const QStringList kNotes = list({"Label_ronde", "Label_blanche_pointée", "Label_blanche", "Label_noire_pointée",
                                 "Label_noire", "Label_croche_pointée", "Label_croche", "Label_double_croche",
                                 "Label_triple_croche", "Label_quadruple_croche"});
// The five rests that both editions have; the English edition has no eighth or sixteenth rest
// labels.
const QStringList kRests = list({"Label_pause", "Label_demi_pause", "Label_soupir", "Label_demi_soupir",
                                 "Label_quart_soupir"});
// The French edition's rests: the shared five followed by its two extra ones, which labelsOf
// returns for Rests only in French.
const QStringList kFrenchRests = kRests + list({"Label_huitième_soupir", "Label_seizième_soupir"});
// Index-paired with the first five of kEnglishOthers, so this order must match Natural, Sharp,
// Flat, Double sharp, Double flat.
const QStringList kAccidentals =
    list({"Label_bécarre", "Label_dièse", "Label_bémol", "Label_double_dièse", "Label_double_bémol"});
// Index-paired with the last six of kEnglishOthers, from Treble clef through Triplet; the staff
// comes before the slur here but after it in the all-symbols rows.
const QStringList kOthers =
    list({"Label_clé_sol", "Label_clé_fa", "Label_clé_Ut", "Label_portée", "Label_liaison", "Label_triolet"});

// The all-symbols layout, row by row, left column | right column.
const QStringList kAllRows = list({"Label_ronde", "Label_blanche_pointée", "Label_blanche", "Label_noire_pointée",
                                   "Label_noire", "Label_croche_pointée", "Label_croche", "Label_double_croche",
                                   "Label_triple_croche", "Label_quadruple_croche", "Label_pause", "Label_demi_pause",
                                   "Label_soupir", "Label_demi_soupir", "Label_quart_soupir", "Label_bécarre",
                                   "Label_dièse", "Label_bémol", "Label_double_dièse", "Label_double_bémol",
                                   "Label_clé_sol", "Label_clé_fa", "Label_clé_Ut", "Label_liaison", "Label_triolet",
                                   "Label_portée"});
// The French all-symbols layout: 28 labels, two per row over 14 rows, with the two extra rests
// placed after the quarter rest.
const QStringList kFrenchAllRows = list(
    {"Label_ronde", "Label_blanche_pointée", "Label_blanche", "Label_noire_pointée", "Label_noire",
     "Label_croche_pointée", "Label_croche", "Label_double_croche", "Label_triple_croche", "Label_quadruple_croche",
     "Label_pause", "Label_demi_pause", "Label_soupir", "Label_demi_soupir", "Label_quart_soupir",
     "Label_huitième_soupir", "Label_seizième_soupir", "Label_bécarre", "Label_dièse", "Label_bémol",
     "Label_double_dièse", "Label_double_bémol", "Label_clé_sol", "Label_clé_fa", "Label_clé_Ut", "Label_liaison",
     "Label_triolet", "Label_portée"});

// The British names of kNotes followed by kRests: 15 entries, read by the same index as those two
// lists.
const QStringList kBritish = list({"Semibreve", "Dotted minim", "Minim", "Dotted crotchet", "Crotchet", "Dotted quaver",
                                   "Quaver", "Semiquaver", "Demisemiquaver", "Hemidemisemiquaver", "Semibreve rest",
                                   "Minim rest", "Crotchet rest", "Quaver rest", "Semiquaver rest"});
// The American names, index for index with kBritish; captions picks this list only when the naming
// is exactly "americain".
const QStringList kAmerican =
    list({"Whole note", "Dotted half note", "Half note", "Dotted quarter note", "Quarter note", "Dotted eighth note",
          "Eighth note", "Sixteenth note", "Thirty-second note", "Sixty-fourth note", "Whole rest", "Half rest",
          "Quarter rest", "Eighth rest", "Sixteenth rest"});
// The English names of kAccidentals followed by kOthers: 11 entries, used under either English
// naming.
const QStringList kEnglishOthers = list({"Natural", "Sharp", "Flat", "Double sharp", "Double flat", "Treble clef",
                                         "Bass clef", "C clef", "Staff", "Slur", "Triplet"});
// The French names, in the order kNotes + kFrenchRests + kAccidentals + kOthers (10 + 7 + 5 + 6 =
// 28). Labels are compared against them exactly, so spacing such as "Le demi- soupir" must match
// the window's text character for character.
const QStringList kFrenchCaptions = list(
    {"La ronde", "La blanche pointée", "La blanche", "La noire pointée", "La noire", "La croche pointée", "La croche",
     "La double croche", "La triple croche", "La quadruple croche", "La pause", "La demi pause", "Le soupir",
     "Le demi- soupir", "Le quart de soupir", "Le huitième de soupir", "Le seizième de soupir", "Le bécarre",
     "Le dièse", "Le bémol", "Le double dièse", "Le double bémol", "La clé de Sol", "La clé de Fa", "La clé d'Ut",
     "La portée", "La liaison", "Le triolet"});

// Every label's caption in an edition and naming ("" for the French edition).
QHash<QString, QString> captions(Edition edition, const QString& naming)
{
    // Maps every label name of the edition to its caption; a label of another edition is left out,
    // and value() then yields an empty string.
    QHash<QString, QString> out;
    // The French edition ignores the naming and returns early, so a naming passed with it has no
    // effect.
    if (edition == Edition::French) {
        // The count of 28 comes from kFrenchAllRows and equals the length of the concatenation
        // indexed here, so every French label receives its caption in the order of
        // kFrenchCaptions.
        for (int i = 0; i < kFrenchAllRows.size(); ++i)
            out[(kNotes + kFrenchRests + kAccidentals + kOthers)[i]] = kFrenchCaptions[i];
        return out;
    }
    // Only notes and rests have a naming of their own: 15 labels.
    const QStringList named = kNotes + kRests;
    // Any naming other than "americain", including "anglais" and "", picks the British names.
    for (int i = 0; i < named.size(); ++i)
        out[named[i]] = (naming == QLatin1String("americain") ? kAmerican : kBritish)[i];
    // Accidentals, clefs, the staff, the slur and the triplet read the same under both namings.
    const QStringList others = kAccidentals + kOthers;
    for (int i = 0; i < others.size(); ++i)
        out[others[i]] = kEnglishOthers[i];
    return out;
}

// The scatter's order of the pictures.
QStringList scatterOrder(Edition edition)
{
    // The pictures in the order Play draws their places. The English edition has 26 and the French
    // 28, the two extra rests following the quarter rest. The order differs from the label lists:
    // the staff comes first, and the dotted notes come late.
    QStringList order = list({"Picture_portee", "Picture_ronde", "Picture_blanche", "Picture_noire", "Picture_croche",
                              "Picture_DoubleCroche", "Picture_tripleCroche", "Picture_quadrupleCroche",
                              "Picture_pause", "Picture_demiPause", "Picture_soupir", "Picture_DemiSoupir",
                              "Picture_quart_soupir"});
    // Only the French window has these two pictures, so inserting them here shifts the draws of
    // every picture after them.
    if (edition == Edition::French)
        order << u("Picture_8_soupir") << u("Picture_16_soupir");
    // The rest of the scatter order: clefs, accidentals, the dotted notes, the slur and the
    // triplet.
    order << list({"Picture_cle_sol", "Picture_clé_fa", "Picture_clé_ut", "Picture_dièze", "Picture_bemol",
                   "Picture_becarre", "Picture_double_dièze", "Picture_double_bémol", "Picture_blancheP",
                   "Picture_noireP", "Picture_crocheP", "Picture_liaison", "Picture_triolet"});
    return order;
}

// The enumerator values index kFlags and travel through test data as int, so reordering them would
// pair each category with another category's flag.
enum class Category { Notes, Rests, Accidentals, Others, All };

// The hidden command each category raises, indexed by int(Category): All is 4, so it raises
// Command_tous.
const char* const kFlags[] = {"Command_notes", "Command_silences", "Command_altérations", "Command_autres",
                              "Command_tous"};

// The labels in play for a category; only Rests and All differ between the editions.
QStringList labelsOf(Category category, Edition edition)
{
    // Decides which edition's rest and all-symbols lists apply.
    const bool french = edition == Edition::French;
    // Every enumerator returns inside the switch.
    switch (category) {
    case Category::Notes:
        return kNotes;
    case Category::Rests:
        return french ? kFrenchRests : kRests;
    case Category::Accidentals:
        return kAccidentals;
    case Category::Others:
        return kOthers;
    case Category::All:
        // The all-symbols category uses the two-column row layout rather than the concatenated
        // category lists, so its order is the one homesOf places.
        return french ? kFrenchAllRows : kAllRows;
    }
    // Reached only with a value outside the enumeration; it yields no labels.
    return {};
}

// Where each label of a category waits at home: one column at Left 720, 410 twips apart, or
// two columns at 720 and 2580, 410 twips apart in English, 378 in French with the last row at
// 5820.
QHash<QString, QPoint> homesOf(Category category, Edition edition)
{
    // Decides the French spacing and the French label lists below.
    const bool french = edition == Edition::French;
    // The same label list that the tests compare shown labels against, so homes and labels stay in
    // step.
    const QStringList labels = labelsOf(category, edition);
    // Maps each label of the category to its expected Left and Top in twips.
    QHash<QString, QPoint> homes;
    // All symbols: label i goes to row i / 2, in the left column when i is even and the right
    // column when it is odd.
    if (category == Category::All) {
        // Walks the layout pairwise, two labels per row.
        for (int i = 0; i < labels.size(); ++i) {
            // Integer division puts labels 0 and 1 on row 0, labels 2 and 3 on row 1, and so on.
            const int row = i / 2;
            // The last row is the final one of labels.size() / 2 rows: row 12 of 13 in English,
            // row 13 of 14 in French.
            const bool last = row == labels.size() / 2 - 1;
            // English: 900 + 410 × 12 = 5820 on its last row. French rows are 378 apart, so row 12
            // is 900 + 4536 = 5436, and the last row is pinned to 5820 instead of 5814, ending
            // both editions at the same Top.
            const int top = french ? (last ? 5820 : 900 + 378 * row) : 900 + 410 * row;
            // The left column stands at 720 twips, the right at 2580.
            homes[labels[i]] = QPoint(i % 2 ? 2580 : 720, top);
        }
        // Single-column categories below use the 410-twip step in both editions.
        return homes;
    }
    // The first label's Top: 1310 for notes, 2130 for the other signs and for French rests, 2540
    // for English rests and for accidentals. Each later label is 410 lower: the flat, third
    // accidental, waits at 2540 + 820 = 3360, and the quaver, seventh note, at 1310 + 2460 = 3770.
    const int first = category == Category::Notes ? 1310
                      : category == Category::Others || (french && category == Category::Rests) ? 2130
                                                                                               : 2540;
    // One column at Left 720, in the category's list order.
    for (int i = 0; i < labels.size(); ++i)
        homes[labels[i]] = QPoint(720, first + 410 * i);
    // Every label of the category has a home; any other name reads as QPoint() through value().
    return homes;
}

// The eight best-score files, each with a number of its own.
const QList<std::pair<const char*, QByteArray>> kScoreFiles{
    {RecordFile::scoreNotes, "101"},         {RecordFile::scoreNotesAmericain, "102"},
    {RecordFile::scoreSilences, "103"},      {RecordFile::scoreSilencesAmericain, "104"},
    {RecordFile::scoreAlterations, "105"},   {RecordFile::scoreAutres, "106"},
    {RecordFile::scoreSignes, "107"},        {RecordFile::scoreSignesAmericain, "-108"},
};

// The symbols window opened from the real board, with a scripted scatter.
class SymbolsGame : public DragGame {
public:
    // Keeps the edition so the scatter order and picture lists match the window DragGame opened.
    explicit SymbolsGame(Edition edition = Edition::English) : DragGame(kWindow, edition), m_edition(edition) {}

    // The board form, looked up each time through the environment's form registry.
    Form* board() { return env.forms().get(kBoard); }
    // Opens the game as a player would: show the board, click its symbols picture, then click the
    // category entry given by its label name. The tests then expect the board hidden and the game
    // window shown.
    void launch(const char* entry)
    {
        // The board must be showing before its controls receive clicks.
        env.forms().show(kBoard);
        // Reveals the category entries on the board.
        TestEnv::click(board()->control<QWidget>(QStringLiteral("Image_signes")));
        // The entry label chooses the category and, in English, the naming.
        TestEnv::click(board()->control<QWidget>(QString::fromLatin1(entry)));
    }
    // The next scatter's places: the given ones, every other picture at `rest`. Every Left is
    // drawn before any Top.
    void scatter(const QHash<QString, QPoint>& places, QPoint rest = {9000, 4600})
    {
        // The draws follow the window's scatter order, so the queue matches the picture each draw
        // lands on.
        const QStringList order = scatterOrder(m_edition);
        // Every picture gets a Left draw, including those of other categories, which Play moves
        // too; pictures not in places go to rest.
        for (const QString& picture : order)
            env.random().pushDraw(places.value(picture, rest).x(), 5160, 4380);
        // Tops are queued only after every Left, because Play draws all Lefts first; interleaving
        // them would put each picture's Top into another picture's Left.
        for (const QString& picture : order)
            env.random().pushDraw(places.value(picture, rest).y(), 3800, 840);
    }
    // Places given here land where asked; every other picture stands at the shared rest place.
    void playWith(const QHash<QString, QPoint>& places = {})
    {
        // The draws must be queued before play, because play consumes them as it scatters.
        scatter(places);
        play();
    }
    // Where the label stands now in twips, rounded to whole twips; a label that was sent back
    // reads its home.
    QPoint home(const QString& label)
    {
        // The label as DragGame's drag type, which exposes Left and Top.
        drag::NameLabel* n = name(label);
        return {int(n->left()), int(n->top())};
    }
    // The labels visible in the window, whatever the category. The English window has no control
    // for the two French-only rests, so a null control is skipped before shown() is asked.
    QStringList shownLabels()
    {
        // Built in the hash's key order, which is unspecified; callers compare the result as a
        // set.
        QStringList shown;
        for (const QString& label : kPictureOf.keys()) {
            if (control<QWidget>(label) && this->shown(label))
                shown << label;
        }
        return shown;
    }
    // The pictures visible in the window, listed in scatter order.
    QStringList shownPictures()
    {
        QStringList shown;
        // Covers the edition's own pictures, so another category's pictures count here if they are
        // wrongly shown.
        for (const QString& picture : scatterOrder(m_edition)) {
            if (this->shown(picture))
                shown << picture;
        }
        return shown;
    }
    // Every label of the list dropped right, the clock moved on by `seconds` before the last.
    void dropAll(const QStringList& labels, int seconds = 0)
    {
        for (int i = 0; i < labels.size(); ++i) {
            // Earlier drops take no time, so the elapsed time is exactly the given seconds.
            if (i == labels.size() - 1)
                env.advance(seconds * 1000);
            // kPictureOf gives the label's own picture, so every drop here is a right one.
            dropOn(labels[i], kPictureOf.value(labels[i]));
        }
    }
    // The timers running on the environment's clock: the tests expect 2 during a game, for the
    // metronome and the time, and 0 before Play and after the end.
    int runningTimers() { return env.clock().runningTimers(); }
    // The edition this game was opened in.
    Edition edition() const { return m_edition; }

private:
    // Fixed at construction; it decides the scatter order the game must follow.
    Edition m_edition;
};

// The pictures of the given labels, in the same order; a name missing from kPictureOf yields an
// empty string.
QStringList picturesOf(const QStringList& labels)
{
    // Filled in label order, so index i is the picture of label i.
    QStringList pictures;
    for (const QString& label : labels)
        pictures << kPictureOf.value(label);
    return pictures;
}

// Gives each best-score file a distinct number, so a test can tell which file the window read.
void writeScoreFiles(TestEnv& env)
{
    // The score files hold a line ending in "\r\n"; the tests trim it when comparing the shown
    // best.
    for (const auto& [file, score] : kScoreFiles)
        env.writeFile(QString::fromLatin1(file), score + "\r\n");
}

} // namespace

// Each slot builds its own SymbolsGame, so no state carries from one test to the next except the
// application palette, which restNamesTakeTheSystemsTextColour restores.
class SymbolsTest : public QObject {
    Q_OBJECT

private slots:
    // -- Launch and set-up -----------------------------------------------------------------------

    // Each board entry hands over the category flag, the naming and the category's best score;
    // nothing of the game shows before Play. Play scatters, re-reads the same file, shows the
    // category's labels at home with their names and the category's pictures, and hides the
    // rest.
    void eachEntrySetsItsCategoryUp_data()
    {
        // Edition goes in as a typed column; the category goes in as an int and is cast back with
        // Category(category).
        QTest::addColumn<Edition>("edition");
        // The board label that opens the category.
        QTest::addColumn<QString>("entry");
        // The category as an int; it also indexes kFlags.
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("naming"); // the naming flag raised, "" for none
        // The best-score file this entry reads and later writes.
        QTest::addColumn<QString>("file");
        // Short names for the row builder below.
        const Edition en = Edition::English;
        // French rows use this.
        const Edition fr = Edition::French;
        // Builds one row, passing every text through u so accented names survive.
        const auto row = [](const char* name, Edition e, const char* entry, Category c, const char* naming,
                            const char* file) {
            // The naming is "" for entries that raise no naming flag.
            QTest::newRow(name) << e << u(entry) << int(c) << u(naming) << u(file);
        };
        // The British entries raise "anglais".
        row("notes, British", en, "Label_notes", Category::Notes, "anglais", RecordFile::scoreNotes);
        // The American entries raise "americain" and use their own score files.
        row("notes, American", en, "Label_notes_americain", Category::Notes, "americain", RecordFile::scoreNotesAmericain);
        // Rests under British naming.
        row("rests, British", en, "Label_silences", Category::Rests, "anglais", RecordFile::scoreSilences);
        // Rests under American naming keep their own best score.
        row("rests, American", en, "Label_silences_americain", Category::Rests, "americain",
            RecordFile::scoreSilencesAmericain);
        // Accidentals and the other signs have no naming choice, so neither flag is raised.
        row("accidentals", en, "Label_alteration", Category::Accidentals, "", RecordFile::scoreAlterations);
        // The other signs: clefs, staff, slur and triplet.
        row("other signs", en, "Label_autres", Category::Others, "", RecordFile::scoreAutres);
        // All symbols under British naming.
        row("all, British", en, "Label_signes", Category::All, "anglais", RecordFile::scoreSignes);
        // All symbols under American naming.
        row("all, American", en, "Label_signes_americain", Category::All, "americain", RecordFile::scoreSignesAmericain);
        // French entries raise no naming flag, since the French window has no naming commands at
        // all.
        row("notes, French", fr, "Label_notes", Category::Notes, "", RecordFile::scoreNotes);
        // French rests include the two extra ones.
        row("rests, French", fr, "Label_silences", Category::Rests, "", RecordFile::scoreSilences);
        // French accidentals share the English score file name.
        row("accidentals, French", fr, "Label_alteration", Category::Accidentals, "", RecordFile::scoreAlterations);
        // French other signs.
        row("other signs, French", fr, "Label_autres", Category::Others, "", RecordFile::scoreAutres);
        // French all symbols: 28 labels.
        row("all, French", fr, "Label_signes", Category::All, "", RecordFile::scoreSignes);
    }
    // Covers launch and the first Play for one entry.
    void eachEntrySetsItsCategoryUp()
    {
        // The edition decides which lists and which window apply.
        QFETCH(Edition, edition);
        // Passed to launch as a Latin-1 byte string.
        QFETCH(QString, entry);
        // Indexes kFlags and selects the label list.
        QFETCH(int, category);
        // The naming flag that should show.
        QFETCH(QString, naming);
        // The best-score file the entry reads.
        QFETCH(QString, file);
        // A new game per data row.
        SymbolsGame game(edition);
        // Distinct contents in every file reveal a read of the wrong one.
        writeScoreFiles(game.env);
        // Opens the window from the board.
        game.launch(qPrintable(entry));

        // The board hides once the game window opens.
        QVERIFY(game.board()->isHidden());
        // The game window is shown at launch.
        QVERIFY(game.window()->isVisible());
        // The best score is read at launch: the British notes entry shows "101", the trimmed
        // contents of its file.
        QCOMPARE(game.text("Label_best_score"), QString::fromLatin1(game.env.readFile(file)).trimmed());
        // Exactly one category flag shows: the one at the category's index.
        for (int c = 0; c < 5; ++c)
            QCOMPARE(game.command(u(kFlags[c]))->isVisible(), c == category);
        // The naming commands exist only in the English window; when present, only the chosen
        // naming shows.
        for (const char* n : {"anglais", "americain"}) {
            // Looked up by name, so the French window yields null here.
            HiddenCommand* button = game.command(QStringLiteral("Command_") + QLatin1String(n));
            // Present only in the English window.
            QCOMPARE(button != nullptr, edition == Edition::English);
            if (button)
                QCOMPARE(button->isVisible(), naming == QLatin1String(n));
        }
        // Before Play no label shows, so nothing can be dragged.
        QVERIFY(game.shownLabels().isEmpty());
        // Before Play every picture waits at Left 12000 or beyond, past the scatter's right end of
        // 9539.
        for (const QString& picture : scatterOrder(edition))
            QVERIFY(leftTwips(game.control<QWidget>(picture)) >= 12000);
        // No timer runs before Play.
        QCOMPARE(game.runningTimers(), 0);

        // Changing the file now shows whether Play reads it again rather than keeping the value
        // read at launch.
        game.env.writeFile(file, "55\r\n");
        // Scatters with every picture at the rest place and starts the game.
        game.playWith();
        // The rewritten file is read again on Play.
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("55"));
        // The labels this category should show.
        const QStringList labels = labelsOf(Category(category), edition);
        // The labels actually visible.
        const QStringList shown = game.shownLabels();
        // Compared as sets because shownLabels follows hash order.
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()), QSet<QString>(labels.begin(), labels.end()));
        // As many pictures as labels show: the other categories' pictures move in the scatter but
        // stay hidden.
        QCOMPARE(game.shownPictures().size(), labels.size());
        // Every shown picture belongs to a label of the category.
        for (const QString& picture : picturesOf(labels))
            QVERIFY2(game.shown(picture), qPrintable(picture));
        // Where the labels should wait.
        const QHash<QString, QPoint> homes = homesOf(Category(category), edition);
        // What the labels should read under this edition and naming.
        const QHash<QString, QString> names = captions(edition, naming);
        // Each label at its home with its caption.
        for (const QString& label : labels) {
            // Compared in whole twips.
            QCOMPARE(game.home(label), homes.value(label));
            // The label's text.
            QCOMPARE(game.text(label), names.value(label));
        }
        // Play starts both the metronome and the time counter.
        QCOMPARE(game.runningTimers(), 2);
        // Play leaves the normal cursor, not a busy one.
        QVERIFY(game.window()->cursor().shape() != Qt::WaitCursor);
    }

    // The English window names every sign in English from its load: the French design names
    // never show, whatever the naming.
    void englishWindowNeverShowsFrenchNames()
    {
        // The default edition is English.
        SymbolsGame game;
        // Opens under American naming.
        game.launch("Label_silences_americain");
        // The American captions.
        const QHash<QString, QString> names = captions(Edition::English, QStringLiteral("americain"));
        // Right after launch, without Play, all 26 labels are checked, including those outside the
        // rests category, so even hidden labels carry English names.
        for (const QString& label : kAllRows)
            QCOMPARE(game.text(label), names.value(label));
    }

    // The window's decoration lines keep their designed places under both backgrounds, where
    // they cannot strike through the names at home.
    void decorationLinesLieUnderTheBackgrounds()
    {
        // An English game is enough here.
        SymbolsGame game;
        // Opens the all-symbols category.
        game.launch("Label_signes");
        // The order of the window's children is the widgets' stacking order: a lower index lies
        // further below.
        const QObjectList& order = game.window()->children();
        // Returns -1 for a name that is not a child, which the check below rejects.
        const auto z = [&](const char* name) { return order.indexOf(game.control<QWidget>(u(name))); };
        // The first background lies under the second.
        QVERIFY(z("Image1") < z("Image3"));
        // Each decoration line must exist and lie below both backgrounds.
        for (const char* line : {"Label1", "Label3", "Label4", "Label5", "Label2", "Label6", "Label8", "Label9",
                                 "Label10", "Label11", "Label12"})
            QVERIFY2(z(line) >= 0 && z(line) < z("Image1"), line);
        // The lines also keep their Left and Top in twips, pinned for three of them.
        QCOMPARE(twipsRect(game.control<QWidget>(QStringLiteral("Label5"))).left, 3540);
        // A second line's designed Left.
        QCOMPARE(twipsRect(game.control<QWidget>(QStringLiteral("Label12"))).left, 780);
        // A third line's designed Top.
        QCOMPARE(twipsRect(game.control<QWidget>(QStringLiteral("Label9"))).top, 3450);
    }

    // Every name stands whole in its label: a caption wider than the label is narrowed, not
    // cut at its ends.
    void everyNameStandsWholeInItsLabel_data()
    {
        // Edition column.
        QTest::addColumn<Edition>("edition");
        // The entry column, each an all-symbols entry.
        QTest::addColumn<QString>("entry");
        // British naming.
        QTest::newRow("British") << Edition::English << u("Label_signes");
        // American naming, whose names are longer.
        QTest::newRow("American") << Edition::English << u("Label_signes_americain");
        // French captions.
        QTest::newRow("French") << Edition::French << u("Label_signes");
    }
    // Each label is read from the grabbed window, so its text is judged as it is drawn.
    void everyNameStandsWholeInItsLabel()
    {
        // The edition for this row.
        QFETCH(Edition, edition);
        // The entry for this row.
        QFETCH(QString, entry);
        // A new game in that edition.
        SymbolsGame game(edition);
        // Opens the all-symbols category.
        game.launch(qPrintable(entry));
        // Play shows every label at home.
        game.playWith();
        // A pixel counts as text when its grey level is below 128.
        const auto dark = [](QRgb pixel) { return qGray(pixel) < 128; };
        // One grab of the whole window, so each label is seen over the real background.
        const QImage window = game.window()->grab().toImage();
        for (const QString& label : labelsOf(Category::All, edition)) {
            // The label as it stands on the window's background.
            const QImage image = window.copy(game.control(label)->geometry());
            // Set once any dark pixel is found inside the label.
            bool inked = false;
            // Every row of the label is scanned.
            for (int y = 0; y < image.height(); ++y) {
                // A dark pixel in the first or last column means the text reaches the label's edge
                // and may be cut there.
                QVERIFY2(!dark(image.pixel(0, y)) && !dark(image.pixel(image.width() - 1, y)), qPrintable(label));
                // Looks for any text at all inside the label.
                for (int x = 0; x < image.width(); ++x)
                    inked = inked || dark(image.pixel(x, y));
            }
            // A label with no dark pixel shows no name.
            QVERIFY2(inked, qPrintable(label));
        }
    }

    // Runs for both editions, since their rest lists differ.
    void restNamesTakeTheSystemsTextColour_data()
    {
        // Edition column.
        QTest::addColumn<Edition>("edition");
        // English rests are the five shared ones.
        QTest::newRow("English") << Edition::English;
        // French rests add the two extras.
        QTest::newRow("French") << Edition::French;
    }
    // The rests' names are written in the system's window-text colour, and follow it when it
    // changes; every other name is written in black whatever the system's colour.
    void restNamesTakeTheSystemsTextColour()
    {
        // The edition for this row.
        QFETCH(Edition, edition);
        // The application palette is global, so it is saved first.
        const QPalette saved = QApplication::palette();
        // Restores it even when a check fails and returns early, so later tests see the normal
        // palette.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(saved); });
        // Changes only the window-text colour of the application palette.
        const auto systemText = [](const QColor& colour) {
            // Starts from the current palette so its other roles stay as they are.
            QPalette system = QApplication::palette();
            // The role the rest names must follow.
            system.setColor(QPalette::WindowText, colour);
            // Installs it application-wide.
            QApplication::setPalette(system);
            QCoreApplication::sendPostedEvents(); // the change reaches the windows as events
        };
        // Set before the window is built, so its load must already take this colour for the rests.
        systemText(QColor(20, 110, 190));
        // The window is created under the changed palette.
        SymbolsGame game(edition);
        // Opens the all-symbols category so every rest name is present.
        game.launch("Label_signes");
        // Play shows every label.
        game.playWith();
        // Grabbed once to check the drawn colour.
        const QImage window = game.window()->grab().toImage();
        // Every label of the edition.
        for (const QString& label : labelsOf(Category::All, edition)) {
            // Rests take the system colour; every other name stays black.
            const bool rest = labelsOf(Category::Rests, edition).contains(label);
            // The colour the label must have.
            const QColor expected = rest ? QColor(20, 110, 190) : QColor(Qt::black);
            // Checks the palette the label holds.
            QCOMPARE(game.name(label)->palette().color(QPalette::WindowText), expected);
            // The text on screen is drawn in that colour.
            const QImage image = window.copy(game.control(label)->geometry());
            // Counts pixels whose summed channel distance from the expected colour is under 30: a
            // pixel of (25, 112, 195) against (20, 110, 190) is 5 + 2 + 5 = 12 away and counts.
            int inked = 0;
            // Every pixel of the label.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    // The pixel as drawn.
                    const QColor c = image.pixelColor(x, y);
                    inked += std::abs(c.red() - expected.red()) + std::abs(c.green() - expected.green()) +
                                 std::abs(c.blue() - expected.blue()) < 30;
                }
            // More than 20 such pixels shows the name is drawn in that colour, not only set in the
            // palette.
            QVERIFY2(inked > 20, qPrintable(label));
        }
        // A change after load must reach the open window.
        systemText(QColor(170, 30, 90));
        // The rests follow the new colour; the other labels stay black.
        for (const QString& label : labelsOf(Category::All, edition)) {
            // Found again for each label.
            const bool rest = labelsOf(Category::Rests, edition).contains(label);
            // No grab this time: the palette alone is checked.
            QCOMPARE(game.name(label)->palette().color(QPalette::WindowText),
                     rest ? QColor(170, 30, 90) : QColor(Qt::black));
        }
    }

    // Play draws every picture's Left, in the scatter's order, before any Top: 4380 to 9539
    // across, 840 to 4639 down, whole twips; the pictures of other categories move too.
    void scatterDrawsEveryLeftBeforeAnyTop_data()
    {
        // Edition column.
        QTest::addColumn<Edition>("edition");
        // The English scatter order has 26 pictures.
        QTest::newRow("English, 26 pictures") << Edition::English;
        // The French scatter order has 28 pictures.
        QTest::newRow("French, 28 pictures") << Edition::French;
    }
    // Feeds raw random values rather than places, to check the ranges and the order of the draws.
    void scatterDrawsEveryLeftBeforeAnyTop()
    {
        // The edition for this row.
        QFETCH(Edition, edition);
        // A new game in that edition.
        SymbolsGame game(edition);
        // A category whose pictures are few, yet every picture is drawn.
        game.launch("Label_alteration");
        // The expected order of the draws.
        const QStringList order = scatterOrder(edition);
        // Lefts first: even pictures get 0.9999999, which reads as the top of the range, 9539, and
        // odd ones get 0.0, which reads as its bottom, 4380.
        for (int i = 0; i < order.size(); ++i)
            game.env.random().push(i % 2 ? 0.0 : 0.9999999);
        // Then Tops: every third picture, from the first, gets 4639, the others 840.
        for (int i = 0; i < order.size(); ++i)
            game.env.random().push(i % 3 ? 0.0 : 0.9999999);
        // Plays without scatter, so only the raw values above are queued.
        game.play();
        // Every queued value was used.
        QCOMPARE(game.env.random().remaining(), 0);
        // No draw found the queue empty, so exactly one Left and one Top were drawn per picture.
        QCOMPARE(game.env.random().exhaustedDraws(), 0);
        // A swapped order would put a Top value into a Left.
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(game.placeOf(order[i]), QPoint(i % 2 ? 4380 : 9539, i % 3 ? 840 : 4639));
    }

    // -- The drop test ---------------------------------------------------------------------------

    // A real drag onto a zone's bounds: a corner exactly on a bound is wrong, one pixel inside
    // right. Each case's picture stands where its bound is a whole number of pixels from home.
    void dropAtTheZoneBounds_data()
    {
        // The entry opening the category.
        QTest::addColumn<QString>("entry");
        // The label dragged.
        QTest::addColumn<QString>("label");
        // Where the label's own picture is scattered.
        QTest::addColumn<QPoint>("picture");
        // The Left and Top, in twips, the label is released at.
        QTest::addColumn<QPoint>("corner");
        // Whether the drop counts as right.
        QTest::addColumn<bool>("right");
        // Builds one row, passing the names through u.
        const auto row = [](const char* name, const char* entry, const char* label, QPoint picture, QPoint corner,
                            bool right) { QTest::newRow(name) << u(entry) << u(label) << picture << corner << right; };
        // The crotchet waits at 720, 2950; its zone is PL - 800 < L < PL - 200, PT - 100 < T < PT + 800.
        const QPoint noire(5000, 2000);
        // Left bound 5000 − 800 = 4200 is itself wrong; 4215, 15 twips or one pixel further in, is
        // right. 4200 − 720 = 3480 twips is 232 pixels from home, and 2350 − 2950 is −40 pixels.
        row("crotchet, left - 800", "Label_notes", "Label_noire", noire, {4200, 2350}, false);
        // One pixel inside the left bound.
        row("crotchet, left - 785", "Label_notes", "Label_noire", noire, {4215, 2350}, true);
        // On the right bound of 5000 − 200.
        row("crotchet, left - 200", "Label_notes", "Label_noire", noire, {4800, 2350}, false);
        // One pixel inside the right bound.
        row("crotchet, left - 215", "Label_notes", "Label_noire", noire, {4785, 2350}, true);
        // On the upper bound of 2000 − 100.
        row("crotchet, top - 100", "Label_notes", "Label_noire", noire, {4500, 1900}, false);
        // One pixel inside the upper bound.
        row("crotchet, top - 85", "Label_notes", "Label_noire", noire, {4500, 1915}, true);
        // On the lower bound of 2000 + 800.
        row("crotchet, top + 800", "Label_notes", "Label_noire", noire, {4500, 2800}, false);
        // One pixel inside the lower bound.
        row("crotchet, top + 785", "Label_notes", "Label_noire", noire, {4500, 2785}, true);
        // The semibreve allows only 600 below.
        row("semibreve, top + 600", "Label_notes", "Label_ronde", {5000, 2000}, {4500, 2600}, false);
        // One pixel inside the semibreve's lower bound of 2600.
        row("semibreve, top + 585", "Label_notes", "Label_ronde", {5000, 2000}, {4500, 2585}, true);
        // The clefs reach right of the picture's left edge; the treble clef to 100 left of it.
        row("bass clef, left + 100", "Label_autres", "Label_clé_fa", {5000, 2000}, {5100, 2540}, false);
        // One pixel inside the bass clef's right bound.
        row("bass clef, left + 85", "Label_autres", "Label_clé_fa", {5000, 2000}, {5085, 2540}, true);
        // The picture moves to 5005 so the bound 4305 is 3585 twips, 239 pixels, from home; at
        // 5000 it would be 3580, not a whole number of pixels.
        row("bass clef, left - 700", "Label_autres", "Label_clé_fa", {5005, 2000}, {4305, 2540}, false);
        // One pixel inside the bass clef's left bound.
        row("bass clef, left - 685", "Label_autres", "Label_clé_fa", {5005, 2000}, {4320, 2540}, true);
        // The treble clef waits at 720, 2130; 4905 − 720 = 4185 twips is 279 pixels.
        row("treble clef, left - 100", "Label_autres", "Label_clé_sol", {5005, 2000}, {4905, 2130}, false);
        // One pixel inside, further left than the bound.
        row("treble clef, left - 115", "Label_autres", "Label_clé_sol", {5005, 2000}, {4890, 2130}, true);
        // The treble clef reaches 1400 below the picture's Top.
        row("treble clef, top + 1400", "Label_autres", "Label_clé_sol", {5000, 1000}, {4500, 2400}, false);
        // One pixel inside that lower bound.
        row("treble clef, top + 1385", "Label_autres", "Label_clé_sol", {5000, 1000}, {4500, 2385}, true);
        // The staff reaches 800 right of its picture's left edge.
        row("staff, left + 800", "Label_autres", "Label_portée", {5005, 3000}, {5805, 3360}, false);
        // One pixel inside the staff's right bound.
        row("staff, left + 785", "Label_autres", "Label_portée", {5005, 3000}, {5790, 3360}, true);
        // The natural allows 700 below, the sharp 600.
        row("natural, top + 700", "Label_alteration", "Label_bécarre", {5000, 1990}, {4500, 2690}, false);
        // One pixel inside the natural's lower bound.
        row("natural, top + 685", "Label_alteration", "Label_bécarre", {5000, 1990}, {4500, 2675}, true);
        // The sharp waits at Top 2950; 2605 − 2950 = −345 twips is −23 pixels.
        row("sharp, top + 600", "Label_alteration", "Label_dièse", {5000, 2005}, {4500, 2605}, false);
        // One pixel inside the sharp's lower bound.
        row("sharp, top + 585", "Label_alteration", "Label_dièse", {5000, 2005}, {4500, 2590}, true);
    }
    // Drags the label by a real mouse drag to the corner and checks the outcome.
    void dropAtTheZoneBounds()
    {
        // The entry for this row.
        QFETCH(QString, entry);
        // The label for this row.
        QFETCH(QString, label);
        // The picture's place for this row.
        QFETCH(QPoint, picture);
        // The release corner for this row.
        QFETCH(QPoint, corner);
        // The expected outcome.
        QFETCH(bool, right);
        // English edition.
        SymbolsGame game;
        // Opens the category.
        game.launch(qPrintable(entry));
        // The label's own picture.
        const QString target = kPictureOf.value(label);
        // Only the target picture is placed; the rest wait at the rest place, away from the drop.
        game.playWith({{target, picture}});
        // A real drag ending with the label's corner at the given twips.
        game.drag(label, corner.x(), corner.y());
        // A right drop scores 50, a wrong one costs 3.
        QCOMPARE(game.points(), right ? 50 : -3);
        // A right drop hides the label.
        QCOMPARE(game.shown(label), !right);
        // A right drop hides the picture as well.
        QCOMPARE(game.shown(target), !right);
        // Sound 103 plays on a right drop only; a wrong drop plays nothing.
        QCOMPARE(game.env.sound().played(), right ? QList<int>{103} : QList<int>{});
    }

    // Only the label's own picture counts: it is right in its own zone though another picture
    // lies over its own, and wrong squarely on another sign's picture.
    void onlyTheLabelsOwnPictureCounts()
    {
        // English edition.
        SymbolsGame game;
        // Opens the notes.
        game.launch("Label_notes");
        // The crotchet and minim pictures share one place; the quaver stands apart.
        game.playWith({{u("Picture_noire"), {5000, 2000}}, {u("Picture_blanche"), {5000, 2000}},
                       {u("Picture_croche"), {7000, 3000}}});
        // Clicking the minim brings it above the crotchet, as the stacking check confirms.
        game.click(QStringLiteral("Picture_blanche"));
        // Children order, read as stacking order.
        const QObjectList& order = game.window()->children();
        // The minim now lies over the crotchet's picture.
        QVERIFY(order.indexOf(game.control<QWidget>("Picture_blanche")) >
                order.indexOf(game.control<QWidget>("Picture_noire")));
        // Squarely on another sign's picture is wrong.
        game.dropOn(QStringLiteral("Label_noire"), QStringLiteral("Picture_croche"));
        // −3 for the wrong drop.
        QCOMPARE(game.points(), -3);
        // The quaver's picture stays.
        QVERIFY(game.shown("Picture_croche"));
        // Dropped where its own picture lies, under the minim.
        game.dropOn(QStringLiteral("Label_noire"), QStringLiteral("Picture_noire"));
        // −3 + 50 = 47: right though another picture covers it.
        QCOMPARE(game.points(), 47);
        // Its own picture is hidden.
        QVERIFY(!game.shown("Picture_noire"));
        // The covering minim's picture stays.
        QVERIFY(game.shown("Picture_blanche"));
    }

    // The French edition's two more rests are each right only on their own picture.
    void frenchExtraRestsTakeOnlyTheirOwnPicture()
    {
        // French edition.
        SymbolsGame game(Edition::French);
        // Opens the French rests, which include both extras.
        game.launch("Label_silences");
        // The two extra pictures apart from each other.
        game.playWith({{u("Picture_8_soupir"), {5000, 2000}}, {u("Picture_16_soupir"), {7000, 3000}}});
        // Swapped pictures count as wrong.
        game.dropOn(u("Label_huitième_soupir"), u("Picture_16_soupir"));
        // −3 for the first swap.
        QCOMPARE(game.points(), -3);
        // The other swap.
        game.dropOn(u("Label_seizième_soupir"), u("Picture_8_soupir"));
        // −6 after two wrong drops.
        QCOMPARE(game.points(), -6);
        // The right pair.
        game.dropOn(u("Label_huitième_soupir"), u("Picture_8_soupir"));
        // The second right drop.
        game.dropOn(u("Label_seizième_soupir"), u("Picture_16_soupir"));
        // −6 + 2 × 50 = 94.
        QCOMPARE(game.points(), 94);
        // Both extra pictures are hidden.
        QVERIFY(!game.shown("Picture_8_soupir") && !game.shown("Picture_16_soupir"));
    }

    // A wrong drop costs 3 points and sends every label of the category home, those already
    // matched included, which stay hidden; a label released out of the window, or pressed
    // without a move, is wrong too.
    void wrongDropSendsTheCategoryHome_data()
    {
        // Edition column.
        QTest::addColumn<Edition>("edition");
        // The entry for this row.
        QTest::addColumn<QString>("entry");
        // The category for this row.
        QTest::addColumn<int>("category");
        // French rests, seven labels.
        QTest::newRow("French rests") << Edition::French << u("Label_silences") << int(Category::Rests);
        // English all symbols, two columns of homes.
        QTest::newRow("English all symbols") << Edition::English << u("Label_signes") << int(Category::All);
        // French all symbols, with its 378-twip rows.
        QTest::newRow("French all symbols") << Edition::French << u("Label_signes") << int(Category::All);
    }
    // Two right drops, then a wrong drop, a release outside the window, and a press without a
    // move.
    void wrongDropSendsTheCategoryHome()
    {
        // The edition for this row.
        QFETCH(Edition, edition);
        // The entry for this row.
        QFETCH(QString, entry);
        // The category for this row.
        QFETCH(int, category);
        // A new game in that edition.
        SymbolsGame game(edition);
        // Opens the category.
        game.launch(qPrintable(entry));
        // Play with every picture at the rest place.
        game.playWith();
        // The labels in the category's order.
        const QStringList labels = labelsOf(Category(category), edition);
        // First right drop: 50.
        game.dropOn(labels[0], kPictureOf.value(labels[0]));
        // Second right drop: 100.
        game.dropOn(labels[3], kPictureOf.value(labels[3]));
        // Two labels half way, the second released beyond the window's right edge.
        const QPointF halfWay = game.reachable(labels[1], 3000, 3000);
        // Released half way.
        game.drag(labels[1], halfWay.x(), halfWay.y());
        // 100 − 3.
        QCOMPARE(game.points(), 97);
        // 13020 twips lies beyond the window's right edge.
        const QPointF outside = game.reachable(labels[2], 13020, 9000);
        // Released outside.
        game.drag(labels[2], outside.x(), outside.y());
        // 97 − 3.
        QCOMPARE(game.points(), 94);
        // Every label of the category went home.
        const QHash<QString, QPoint> homes = homesOf(Category(category), edition);
        // Labels 0 and 3, matched earlier, go home too but stay hidden.
        for (const QString& label : labels) {
            // Every label at its home.
            QCOMPARE(game.home(label), homes.value(label));
            // Only the matched labels stay hidden.
            QCOMPARE(game.shown(label), label != labels[0] && label != labels[3]);
        }
        // A press and release without a move is another wrong drop.
        game.clickName(labels[2]);
        // 94 − 3 = 91.
        QCOMPARE(game.points(), 91);
        // The clicked label stays at home.
        QCOMPARE(game.home(labels[2]), homes.value(labels[2]));
    }

    // Only the left button alone drags: with the right button, or both, the label stays, and
    // its release at home is a wrong drop.
    void onlyTheLeftButtonDrags()
    {
        // English edition.
        SymbolsGame game;
        // Opens the accidentals.
        game.launch("Label_alteration");
        // Play with every picture at the rest place.
        game.playWith();
        // The flat, waiting at 720, 3360.
        drag::NameLabel* label = game.name(u("Label_bémol"));
        // Pressed with the right button.
        QTest::mousePress(label, Qt::RightButton, {}, QPoint(10, 8));
        // The move must not carry the label.
        QTest::mouseMove(label, QPoint(200, 30));
        // Still at home.
        QCOMPARE(game.home(u("Label_bémol")), QPoint(720, 3360));
        // Released with the right button.
        QTest::mouseRelease(label, Qt::RightButton, {}, QPoint(200, 30));
        // The release at home counts as a wrong drop.
        QCOMPARE(game.points(), -3);
        // Still at home after the release.
        QCOMPARE(game.home(u("Label_bémol")), QPoint(720, 3360));
    }

    // -- The end ---------------------------------------------------------------------------------

    // The last right drop ends the game: the panel shows points, time, sum and final score with
    // no blank between their parts, both timers stop, and a new best is written into the
    // category's own file of the edition and naming, leaving the others untouched.
    void theEndSavesTheCategorysBest_data()
    {
        // Edition column.
        QTest::addColumn<Edition>("edition");
        // The entry for this row.
        QTest::addColumn<QString>("entry");
        // The category for this row.
        QTest::addColumn<int>("category");
        // The file that must receive the final score.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("panel"); // score line, time line, sum, result
        // Short name for English rows.
        const Edition en = Edition::English;
        // Short name for French rows.
        const Edition fr = Edition::French;
        // Each right drop is 50: 10 notes make 500, and 500 − 120 s = 380. The texts have no blank
        // after the colon or around the minus sign.
        QTest::newRow("notes, British") << en << u("Label_notes") << int(Category::Notes) << u(RecordFile::scoreNotes)
                                        << QStringList{"Score :500", "Elapsed time :120 seconds", "500-120=", "380"};
        // American notes share the same numbers but write their own file.
        QTest::newRow("notes, American")
            << en << u("Label_notes_americain") << int(Category::Notes) << u(RecordFile::scoreNotesAmericain)
            << QStringList{"Score :500", "Elapsed time :120 seconds", "500-120=", "380"};
        // 5 rests: 250 − 120 = 130.
        QTest::newRow("rests, American")
            << en << u("Label_silences_americain") << int(Category::Rests) << u(RecordFile::scoreSilencesAmericain)
            << QStringList{"Score :250", "Elapsed time :120 seconds", "250-120=", "130"};
        // 5 accidentals: 250 − 120 = 130.
        QTest::newRow("accidentals") << en << u("Label_alteration") << int(Category::Accidentals)
                                     << u(RecordFile::scoreAlterations)
                                     << QStringList{"Score :250", "Elapsed time :120 seconds", "250-120=", "130"};
        // 6 other signs: 300 − 120 = 180.
        QTest::newRow("other signs") << en << u("Label_autres") << int(Category::Others) << u(RecordFile::scoreAutres)
                                     << QStringList{"Score :300", "Elapsed time :120 seconds", "300-120=", "180"};
        // 26 labels: 1300 − 120 = 1180.
        QTest::newRow("all, American")
            << en << u("Label_signes_americain") << int(Category::All) << u(RecordFile::scoreSignesAmericain)
            << QStringList{"Score :1300", "Elapsed time :120 seconds", "1300-120=", "1180"};
        // French rests number 7: 350 − 120 = 230, with the French time line.
        QTest::newRow("rests, French") << fr << u("Label_silences") << int(Category::Rests)
                                       << u(RecordFile::scoreSilences)
                                       << list({"Score :350", "Temps écoulé :120 secondes", "350-120=", "230"});
        // 28 labels: 1400 − 120 = 1280.
        QTest::newRow("all, French") << fr << u("Label_signes") << int(Category::All) << u(RecordFile::scoreSignes)
                                     << list({"Score :1400", "Temps écoulé :120 secondes", "1400-120=", "1280"});
        // The French notes category holds the same 10 notes, so the extra rests change nothing.
        QTest::newRow("notes, French: the extra rests take no part")
            << fr << u("Label_notes") << int(Category::Notes) << u(RecordFile::scoreNotes)
            << list({"Score :500", "Temps écoulé :120 secondes", "500-120=", "380"});
    }
    // Plays a category to its end in exactly 120 seconds.
    void theEndSavesTheCategorysBest()
    {
        // The edition for this row.
        QFETCH(Edition, edition);
        // The entry for this row.
        QFETCH(QString, entry);
        // The category for this row.
        QFETCH(int, category);
        // The file that must change.
        QFETCH(QString, file);
        // The expected panel lines.
        QFETCH(QStringList, panel);
        // A new game in that edition.
        SymbolsGame game(edition);
        // −1000 in every file: any final score here beats it, and an untouched file can be told
        // from the written one.
        for (const auto& [other, score] : kScoreFiles)
            game.env.writeFile(QString::fromLatin1(other), "-1000\r\n");
        // Opens the category.
        game.launch(qPrintable(entry));
        // Play with every picture at the rest place.
        game.playWith();
        // The labels in play.
        const QStringList labels = labelsOf(Category(category), edition);
        // All but the last label, taking no time.
        game.dropAll(labels.mid(0, labels.size() - 1));
        // The game has not ended yet.
        QVERIFY(!game.shown("Picture_fin_du_jeu"));
        // The last drop after 120 seconds ends the game.
        game.dropAll(labels.mid(labels.size() - 1), 120);

        // The end panel shows.
        QVERIFY(game.shown("Picture_fin_du_jeu"));
        // The score line.
        QCOMPARE(game.text("Label_score_jeu"), panel[0]);
        // The elapsed-time line.
        QCOMPARE(game.text("Label_resultat_temps"), panel[1]);
        // The sum.
        QCOMPARE(game.text("Label_calcul"), panel[2]);
        // The final score.
        QCOMPARE(game.text("Label_resultat_score"), panel[3]);
        // Both timers stop at the end.
        QCOMPARE(game.runningTimers(), 0);
        // A new best plays sound 101 after the drop sounds.
        QCOMPARE(game.env.sound().played().last(), 101);
        // Checks all eight files.
        for (const auto& [other, score] : kScoreFiles) {
            // The file's path.
            const QString path = QString::fromLatin1(other);
            // Only the category's own file holds the new best, written as its line with "\r\n";
            // the others still hold −1000.
            QCOMPARE(game.env.readFile(path), path == file ? panel[3].toLatin1() + "\r\n" : QByteArray("-1000\r\n"));
        }
        // The score bar keeps the old best until the next Play reads the file again.
        QCOMPARE(game.text("Label_best_score"), QStringLiteral("-1000"));
        // The next Play reads the file again.
        game.playWith();
        // The saved best now shows.
        QCOMPARE(game.text("Label_best_score"), panel[3]);
        // Play hides the end panel.
        QVERIFY(!game.shown("Picture_fin_du_jeu"));
    }

    // A final score equal to the best is no new best: nothing is written and no sound plays;
    // one point more is saved, silently when effects are off.
    void onlyAHigherScoreIsANewBest_data()
    {
        // The best stored before the game.
        QTest::addColumn<QByteArray>("stored");
        // Whether sound effects stay on.
        QTest::addColumn<bool>("effectsOn");
        // Whether the file should be rewritten.
        QTest::addColumn<bool>("saved");
        // The game always ends at 130, equal to this best.
        QTest::newRow("a tie") << QByteArray("130") << true << false;
        // One point below the final score.
        QTest::newRow("one point more") << QByteArray("129") << true << true;
        // Saved with effects off.
        QTest::newRow("one point more, effects off") << QByteArray("129") << false << true;
        // A negative best is beaten as well.
        QTest::newRow("a negative best") << QByteArray("-7") << true << true;
    }
    // Five accidentals in 120 seconds always give 250 − 120 = 130.
    void onlyAHigherScoreIsANewBest()
    {
        // The stored best.
        QFETCH(QByteArray, stored);
        // The effects setting.
        QFETCH(bool, effectsOn);
        // The expected saving.
        QFETCH(bool, saved);
        // English edition.
        SymbolsGame game;
        // Written before launch, which reads it.
        game.env.writeFile(RecordFile::scoreAlterations, stored + "\r\n");
        // Opens the accidentals.
        game.launch("Label_alteration");
        // Clicking the sound picture turns the effects off before Play.
        if (!effectsOn)
            game.click(QStringLiteral("Image_son"));
        // Play with every picture at the rest place.
        game.playWith();
        // All five right drops, the last after 120 seconds.
        game.dropAll(kAccidentals, 120);
        // The final score is 130 in every row.
        QCOMPARE(game.text("Label_resultat_score"), QStringLiteral("130"));
        // The file changes only for a strictly higher score.
        QCOMPARE(game.env.readFile(RecordFile::scoreAlterations), saved ? QByteArray("130\r\n") : stored + "\r\n");
        // Sound 101 plays only for a saved best with effects on.
        QCOMPARE(game.env.sound().played().contains(101), saved && effectsOn);
        // The drop sound 103 depends only on the effects setting.
        QCOMPARE(game.env.sound().played().contains(103), effectsOn);
    }

    // -- Timers and the way back -----------------------------------------------------------------

    // The metronome swings every 541 ms and the time counts seconds while a game runs; both
    // stop at its end.
    void metronomeAndTimeRunWithTheGame()
    {
        // English edition.
        SymbolsGame game;
        // Opens the other signs.
        game.launch("Label_autres");
        // The metronome picture.
        QLabel* metronome = game.control("Metronome_stop");
        // Compared by pixmap cache key; a change of key means a new picture.
        const qint64 still = metronome->pixmap().cacheKey();
        // Play starts both timers.
        game.playWith();
        // At 540 ms the metronome has not swung.
        game.env.advance(540);
        // Still the first picture.
        QCOMPARE(metronome->pixmap().cacheKey(), still);
        // At 541 ms it swings.
        game.env.advance(1);
        // The picture after the first swing.
        const qint64 swung = metronome->pixmap().cacheKey();
        // It changed.
        QVERIFY(swung != still);
        // 1000 ms in total: the time shows 1.
        game.env.advance(459);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("1"));
        // 1082 ms = 2 × 541: the second swing.
        game.env.advance(82);
        // Changed again.
        QVERIFY(metronome->pixmap().cacheKey() != swung);
        // 5082 ms in total: the time reads 5 whole seconds.
        game.env.advance(4000);
        QCOMPARE(game.text("Text_temps"), QStringLiteral("5"));
    }

    // Play during a game starts it again: time and points at 0, every sign of the category back
    // in play at a new place, its labels at home.
    void playRestartsTheGame()
    {
        // English edition.
        SymbolsGame game;
        // Opens the notes.
        game.launch("Label_notes");
        // Play with every picture at the rest place.
        game.playWith();
        // +50 and the quaver hidden.
        game.dropOn(u("Label_croche"), u("Picture_croche"));
        // A click without a move: 47.
        game.clickName(u("Label_noire"));
        // Seven seconds pass.
        game.env.advance(7000);
        // Play again, with the quaver's picture at a new place.
        game.playWith({{u("Picture_croche"), {6000, 1500}}});
        // Points restart at 0.
        QCOMPARE(game.text("Text_points"), QStringLiteral("0"));
        // Time restarts at 0.
        QCOMPARE(game.text("Text_temps"), QStringLiteral("0"));
        // The matched quaver is back in play.
        QVERIFY(game.shown("Label_croche") && game.shown("Picture_croche"));
        // At the newly drawn place.
        QCOMPARE(game.placeOf(u("Picture_croche")), QPoint(6000, 1500));
        // The quaver's home: 1310 + 410 × 6 = 3770.
        QCOMPARE(game.home(u("Label_croche")), QPoint(720, 3770));
        // The ten note pictures show.
        QCOMPARE(game.shownPictures().size(), 10);
    }

    // Back, by its picture or its hidden command, unloads the window and shows the board, saving
    // nothing; the next visit starts afresh with only its own flag, its own names and effects on.
    void backLeavesNothingForTheNextVisit_data()
    {
        // The control that leaves the window.
        QTest::addColumn<QString>("back");
        // The back picture, clicked.
        QTest::newRow("Image_retour") << u("Image_retour");
        // The hidden back command, raised.
        QTest::newRow("Command_retour") << u("Command_retour");
    }
    // Leaves mid-game after changing the effects and matching a label, then opens twice more.
    void backLeavesNothingForTheNextVisit()
    {
        // The way back for this row.
        QFETCH(QString, back);
        // English edition.
        SymbolsGame game;
        // Opens American rests.
        game.launch("Label_silences_americain");
        // Turns the effects off.
        game.click(QStringLiteral("Image_son"));
        // Play with every picture at the rest place.
        game.playWith();
        // A right drop.
        game.dropOn(u("Label_pause"), u("Picture_pause"));
        // The hidden command is raised by setting its value, not by a click.
        if (back == QLatin1String("Command_retour"))
            game.command(back)->setValue(true);
        else
            game.click(back);
        // Runs the deferred deletions, so the unload can be observed.
        TestEnv::flushDeletes();
        // The window is unloaded.
        QVERIFY(!game.loaded());
        // The board shows again.
        QVERIFY(!game.board()->isHidden());
        // No timer is left running.
        QCOMPARE(game.runningTimers(), 0);
        // No score file was ever written, so it reads empty.
        QCOMPARE(game.env.readFile(RecordFile::scoreSilencesAmericain), QByteArray());

        // The next visit, under British naming.
        TestEnv::click(game.board()->control<QWidget>(QStringLiteral("Label_silences")));
        // No trace of the American naming.
        QVERIFY(!game.command(QStringLiteral("Command_americain"))->isVisible());
        // British naming raised.
        QVERIFY(game.command(QStringLiteral("Command_anglais"))->isVisible());
        // Effects are back on.
        QCOMPARE(game.command(QStringLiteral("Command_son"))->caption(), SoundToggle::kEffectsOn);
        // A fresh Play.
        game.playWith();
        // British name of the whole rest.
        QCOMPARE(game.text("Label_pause"), QStringLiteral("Semibreve rest"));
        // The label matched on the last visit shows again.
        QVERIFY(game.shown("Label_pause"));

        // Back through the hidden command.
        game.command(QStringLiteral("Command_retour"))->setValue(true);
        // Runs the deferred deletions again.
        TestEnv::flushDeletes();
        // A third visit, to the other signs.
        TestEnv::click(game.board()->control<QWidget>(QStringLiteral("Label_autres")));
        // Only the other signs' flag shows.
        for (int c = 0; c < 5; ++c)
            QCOMPARE(game.command(u(kFlags[c]))->isVisible(), c == int(Category::Others));
        // The other signs raise no naming flag.
        QVERIFY(!game.command(QStringLiteral("Command_anglais"))->isVisible());
    }
};

// Creates the application the widget tests need and runs every slot in order.
QTEST_MAIN(SymbolsTest)
#include "tst_symbols.moc"
