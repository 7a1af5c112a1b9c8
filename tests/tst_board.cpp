/*
 * Tests the reading-game board window (Form_tableau) through its named controls: its start-up
 * look, its captions in each edition, its level files, its panel switch, its launchers and its
 * shut-down. Each test calls start() first, which builds a fresh TestEnv and, when asked,
 * registers a ProbeGame factory for every game window. ProbeGame and EventRecorder write into the
 * one shared `log`, so the order of hidden commands, shows, hides and enabled changes can be
 * compared as a single list. cleanup() drops the environment after each test, so nothing loaded in
 * one test carries into the next.
 */
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <span>

#include "board/form_tableau.h"
#include "fixture/test_env.h"
#include "forms/click_label.h"
#include "forms/flags.h"
#include "forms/geometry.h"
#include "forms/hidden_command.h"
#include "forms/picture_button.h"
#include "forms/platform.h"

using namespace kz;
using kz::test::TestEnv;

namespace {

// The name the board is registered and looked up under; every lookup of the board, its show and
// its load check goes through it.
const QString kBoard = QStringLiteral("Form_tableau");

// Every hidden command a launcher may touch in a game window.
const char* const kGameCommands[] = {
    "Command_niveau1", "Command_niveau2", "Command_niveau3", "Command_niveau4",  "Command_majeur",
    "Command_mineur",  "Command_tout",    "Command_anglais", "Command_americain", "Command_notes",
    "Command_silences", "Command_altérations", "Command_autres", "Command_tous",
};

// The windows the board unloads at exit, in their order.
const QStringList kGameWindows{
    "Form_lecture_sol",   "Form_gagner",       "Form_Perdu",           "Form_lecture_Fa",
    "Form_gagner_Fa",     "Form_Perdu_Fa",     "Form_lecture_Piano",   "Form_gagner_Piano",
    "Form_Perdu_piano",   "Form_signes_notation", "Form_armure",
};

// The hint the board keeps when a level file's value is out of range. The tests expect it in the
// French wording in both editions, and it is the expected hint for every data row whose own hint
// is null.
const QString kDesignHint = QString::fromUtf8(
    "Les niveaux 2, 3, et 4 ne sont pas activés. Pour activer le niveau 2, vous devez obtenir 200 points dans "
    "le niveau 1.");

// A game window as the board sees it: its hidden commands (all hidden at design, as flags are)
// and a best-score display. It writes what happens to it into a shared log.
class ProbeGame : public Form {
public:
    // Stores a reference to the test's log, so the log must outlive every ProbeGame; BoardTest
    // owns both and resets the environment in cleanup() before the log itself goes.
    ProbeGame(Forms& forms, const QString& name, QStringList& log) : Form(forms, name, 3000, 2000), m_log(log)
    {
        // Each command starts hidden, so a command the board makes visible reads as a flag set,
        // and any other command stays out of flags().
        for (const char* name : kGameCommands) {
            HiddenCommand* command = addCommand(QString::fromUtf8(name));
            command->setVisible(false);
            // Captures `command` itself rather than looking it up again, so each action logs the
            // name of the command that ran.
            command->setAction([this, command] {
                // Logs whether the window was already showing when the command ran, e.g.
                // "Command_niveau2 (window hidden)", which is how the tests tell a command-first
                // launch from a show-first launch.
                m_log << QStringLiteral("%1 (window %2)").arg(command->objectName(), isHidden() ? "hidden" : "shown");
            });
        }
        // Parented to the window, so it goes with it; the launch tests read its text to see which
        // score file the board handed over.
        auto* best = new QLabel(this);
        best->setObjectName(QStringLiteral("Label_best_score"));
    }

    // Names of the visible HiddenCommand children in child order, which for the commands is the
    // order of kGameCommands; an empty list means no flag is set.
    QStringList flags() const
    {
        QStringList visible;
        for (const QObject* child : children()) {
            // dynamic_cast gives null for the best-score label and any other child that is not a
            // command, and those are skipped.
            const auto* command = dynamic_cast<const HiddenCommand*>(child);
            if (command && command->isVisible())
                visible << command->objectName();
        }
        return visible;
    }

protected:
    // Logs "show", or "show [Command_notes]" when flags were already set before the window
    // appeared, so the log tells a flag set before show from one set after it.
    void showEvent(QShowEvent*) override
    {
        const QStringList set = flags();
        m_log << (set.isEmpty() ? QStringLiteral("show") : QStringLiteral("show [%1]").arg(set.join(", ")));
    }

private:
    // The log is shared with the other probe windows and the event recorders, so all of them land
    // in one ordered list.
    QStringList& m_log;
};

// Writes the events it is told to describe, of the objects it watches, into a log in the order
// they come.
class EventRecorder : public QObject {
public:
    using Describe = std::function<QString(const QObject*, const QEvent*)>;
    // `describe` turns an event into a log line; an empty string means the event is not recorded.
    EventRecorder(QStringList& log, Describe describe) : m_log(log), m_describe(std::move(describe)) {}

protected:
    // Every event the recorder watches passes through here; only the events that `describe` turns
    // into a line are logged.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QString line = m_describe(watched, event);
        if (!line.isEmpty())
            m_log << line;
        // Returning false lets every event go on to the watched object, so recording never changes
        // what the board does.
        return false;
    }

private:
    QStringList& m_log;
    Describe m_describe;
};

// Gives a window's name on its Hide event and nothing for other events; the shut-down test uses it
// to read the order in which windows go away.
QString windowHidden(const QObject* window, const QEvent* event)
{
    return event->type() == QEvent::Hide ? window->objectName() : QString();
}

// A panel shown or hidden, a level entry's enabled flag changed.
QString boardChange(const QObject* control, const QEvent* event)
{
    // Only controls named "Picture_…" count as panels; any other watched control, such as Sol2, is
    // logged only when its enabled state changes.
    const QString name = control->objectName();
    const bool panel = name.startsWith(QStringLiteral("Picture_"));
    // ShowToParent and HideToParent mark the control's own visibility changing, so a panel is
    // logged when the board sets it, not when the whole window is shown or hidden.
    if (panel && event->type() == QEvent::ShowToParent)
        return name + QStringLiteral(" shown");
    if (panel && event->type() == QEvent::HideToParent)
        return name + QStringLiteral(" hidden");
    // A refresh shows in the log only when it flips a watched entry's enabled state, which is why
    // the panel-switch test changes the treble file between steps.
    if (event->type() == QEvent::EnabledChange)
        return name + QStringLiteral(" refreshed");
    return {};
}

// Pixmaps are compared as images, so equality means the same pixels rather than the same pixmap
// object.
QImage imageOf(const QPixmap& pixmap) { return pixmap.toImage(); }

} // namespace

class BoardTest : public QObject {
    Q_OBJECT

private:
    // Recreated by every start() and reset by cleanup(); tests that need a special environment
    // build it themselves.
    std::unique_ptr<TestEnv> env;
    // Shared by ProbeGame and EventRecorder. It is cleared by start() and again just before the
    // step a test checks, so only that step's events are compared.
    QStringList log;
    // Counts calls of the ProbeGame factories, so a test can tell "not shown" from "never
    // created".
    int gameCreations = 0;

    // Must run before any helper that touches the board. With `withGames` each window in
    // kGameWindows gets a factory; without it no ProbeGame factory is registered.
    void start(Edition edition, bool withGames = false)
    {
        env = std::make_unique<TestEnv>(edition);
        log.clear();
        gameCreations = 0;
        if (withGames) {
            for (const QString& name : kGameWindows) {
                // `name` is captured by value, so each factory builds the window under its own
                // name after the loop has moved on.
                env->forms().registerForm(name, [this, name](Forms& f) {
                    ++gameCreations;
                    return new ProbeGame(f, name, log);
                });
            }
        }
    }
    // Goes through get rather than loaded: the caption tests read controls without ever calling
    // openBoard().
    Form_tableau* board() { return env->forms().get<Form_tableau>(kBoard); }
    void openBoard() { env->forms().show(kBoard); }
    template <class T = QWidget>
    T* on(const QString& name) { return board()->control<T>(name); }
    // Null when the window is not loaded or is not a ProbeGame; the launch test checks for null
    // before using it.
    ProbeGame* game(const QString& name) { return dynamic_cast<ProbeGame*>(env->forms().loaded(name)); }
    void click(const QString& name) { TestEnv::click(on(name)); }
    // Joins every own-visible panel with '+', so two panels up at once read as "A+B" and fail the
    // compare, and no panel up reads as an empty string.
    QString visiblePanel()
    {
        QStringList shown;
        for (const char* panel : {"Picture_accueil", "Picture_cle_sol", "Picture_cle_fa", "Picture_solfa",
                                  "Picture_signes", "Picture_armures"}) {
            if (ownVisible(on(QString::fromLatin1(panel))))
                shown << QString::fromLatin1(panel);
        }
        return shown.join(QLatin1Char('+'));
    }
    // One flag per entry, in the order given, so it compares directly with a data row's expected
    // list.
    QList<bool> enabledFlags(const QStringList& entries)
    {
        QList<bool> flags;
        for (const QString& entry : entries)
            flags << ownEnabled(on(entry));
        return flags;
    }

private slots:
    // Runs after every test function and every data row, so each starts from a new environment.
    void cleanup() { env.reset(); }

    // The pictures rely on the embedded music font.
    void musicFontIsEmbedded() { QCOMPARE(installFonts(), QStringLiteral("Noto Music")); }

    // -- Start-up ------------------------------------------------------------------------------

    // The board opens centred, with its home panel, at the size of its design.
    void startsCentredOnHomePanel_data()
    {
        // Rows run once per edition, with the window title each edition must show.
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("title");
        QTest::addRow("English") << Edition::English << QStringLiteral("Kadenzola Music Theory");
        QTest::addRow("French") << Edition::French << QString::fromUtf8("Kadenzola Solfège");
    }
    void startsCentredOnHomePanel()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, title);
        start(edition);
        openBoard();
        QCOMPARE(board()->windowTitle(), title);
        // 661×502 is the design size in pixels; the position check below depends on it.
        QCOMPARE(board()->size(), QSize(661, 502));
        const QRect screen = board()->screen()->geometry();
        // Centred on the screen's own geometry: on a 1920×1080 screen the expected top-left is
        // ((1920-661)/2, (1080-502)/2) = (629, 289).
        QCOMPARE(board()->pos(), QPoint((screen.width() - 661) / 2, (screen.height() - 502) / 2));
        QCOMPARE(visiblePanel(), QStringLiteral("Picture_accueil"));
        QVERIFY(!board()->windowIcon().isNull());
        QVERIFY(on<QLabel>(QStringLiteral("Metronome_droite"))->pixmap().width() > 0);
        auto* refresh = board()->control<HiddenCommand>(QStringLiteral("Command_fichier"));
        // The refresh command exists on the board but is disabled, so the learner can never
        // trigger it; it is run only by name.
        QVERIFY(refresh && !refresh->isEnabled());
    }

    // Each edition has its own captions, places and tool tips, and only the English one offers
    // American names.
    void controlsTakeTheirEditionsCaptionAndPlace_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("place"); // twips
        // Turns UTF-8 literals into captions, since several French captions carry accents.
        const auto fr = [](const char* text) { return QString::fromUtf8(text); };
        QTest::addRow("title en") << Edition::English << "Label6" << "KADENZOLA MUSIC THEORY"
                                  << QRect(420, 240, 7815, 495);
        QTest::addRow("title fr") << Edition::French << "Label6" << "KADENZOLA REZORUR" << QRect(1740, 240, 5175, 495);
        QTest::addRow("treble heading fr") << Edition::French << "Label1" << "CLE DE SOL" << QRect(180, 180, 1455, 315);
        QTest::addRow("Fa1 en") << Edition::English << "Fa1" << "> First level: Learning landmarks C and F."
                                << QRect(180, 720, 5415, 735);
        QTest::addRow("Fa1 fr") << Edition::French << "Fa1"
                                << fr("> Premier niveau : Apprentissage des points de repère Do et Fa.")
                                << QRect(180, 720, 8475, 735);
        QTest::addRow("Fa4 en") << Edition::English << "Fa4" << "> Level Four: Game with Pacman."
                                << QRect(180, 3060, 5175, 315);
        QTest::addRow("Solfa2 fr") << Edition::French << "Solfa2" << fr("> Deuxième niveau : Jeu avec Pacman.")
                                   << QRect(180, 1320, 5115, 315);
        QTest::addRow("Label_ton fr") << Edition::French << "Label_ton" << fr("> Toutes les tonalités.")
                                      << QRect(180, 1800, 3255, 315);
        QTest::addRow("Label_min en") << Edition::English << "Label_min" << "> Minor key" << QRect(180, 1260, 3735, 375);
        QTest::addRow("Label_silences en") << Edition::English << "Label_silences" << "> Rests (English)."
                                           << QRect(120, 2119, 2535, 315);
        QTest::addRow("Label_silences fr") << Edition::French << "Label_silences" << fr("> Les figures de silences.")
                                           << QRect(180, 1260, 8655, 435);
        QTest::addRow("Label_notes fr") << Edition::French << "Label_notes" << fr("> Les figures de notes.")
                                        << QRect(180, 720, 3675, 315);
        QTest::addRow("American signs en") << Edition::English << "Label_signes_americain"
                                           << "> All music symbols (American)." << QRect(120, 4080, 4335, 315);
        // A null caption marks a control that must not exist in that edition; the test then checks
        // only that the label is absent.
        QTest::addRow("no American signs fr") << Edition::French << "Label_signes_americain" << QString() << QRect();
        QTest::addRow("no American notes fr") << Edition::French << "Label_notes_americain" << QString() << QRect();
        QTest::addRow("notice fr") << Edition::French << "Label5" << fr("© 2026 Kadenzola")
                                   << QRect(180, 2400, 8475, 315);
    }
    void controlsTakeTheirEditionsCaptionAndPlace()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QFETCH(QRect, place);
        start(edition);
        auto* label = on<QLabel>(control);
        // isNull, not isEmpty: a present control with an empty caption would still be compared.
        if (caption.isNull()) {
            QVERIFY(!label);
            return;
        }
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        // twipsRect gives the label's place in the design's twips, so it can be compared with the
        // design's rectangle.
        const TwipsRect r = twipsRect(label);
        QCOMPARE(QRect(r.left, r.top, r.width, r.height), place);
    }

    void buttonsHaveTheirPlaceAndEditionsToolTip_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("french");
        QTest::addRow("treble") << "Image_cle_sol" << 127 << "The treble clef" << QString::fromUtf8("Clé de sol");
        QTest::addRow("bass") << "Image_cle_fa" << 1762 << "The bass clef" << QString::fromUtf8("Clé de fa");
        QTest::addRow("grand") << "Image_solfa" << 3397 << "The grand staff"
                               << QString::fromUtf8("Clé de sol et clé de fa");
        QTest::addRow("keys") << "Image_armures" << 5017 << "Key signatures" << "Les armures";
        QTest::addRow("symbols") << "Image_signes" << 6652 << "Music symbols" << "Les signes de notations";
        QTest::addRow("exit") << "Image_quitter" << 8287 << "Exit" << "Quitter";
    }
    void buttonsHaveTheirPlaceAndEditionsToolTip()
    {
        QFETCH(QString, button);
        QFETCH(int, left);
        QFETCH(QString, english);
        QFETCH(QString, french);
        // Each row checks both editions; start() replaces the environment for the second pass,
        // dropping the first board.
        for (Edition edition : {Edition::English, Edition::French}) {
            start(edition);
            auto* picture = on<PictureButton>(button);
            QVERIFY(picture);
            QCOMPARE(picture->toolTip(), edition == Edition::English ? english : french);
            const TwipsRect r = twipsRect(picture);
            // The six buttons share a top of 5760 and a 1500×1485 size, so only the left edge
            // differs from row to row.
            QCOMPARE(QRect(r.left, r.top, r.width, r.height), QRect(left, 5760, 1500, 1485));
            // BitmapCursor is the custom pointer over the picture buttons.
            QCOMPARE(picture->cursor().shape(), Qt::BitmapCursor);
        }
    }

    // Entries are green with the custom pointer, headings dark red, hints yellow; a locked entry
    // is drawn grey.
    void textsHaveTheirRolesLook()
    {
        start(Edition::English);
        // Reads the WindowText colour of a colour group, Active unless told otherwise; the
        // disabled group shows how a locked entry is drawn.
        auto colourOf = [this](const QString& name, QPalette::ColorGroup group = QPalette::Active) {
            return on(name)->palette().color(group, QPalette::WindowText);
        };
        QCOMPARE(colourOf("Sol1"), QColor(0, 255, 0));
        // With no level file Sol2 is locked, and its Disabled colour is the grey it is drawn in.
        QCOMPARE(colourOf("Sol2", QPalette::Disabled), QColor(128, 128, 128));
        QCOMPARE(colourOf("Label1"), QColor(192, 0, 0));
        QCOMPARE(colourOf("Label_info_sol"), QColor(255, 255, 0));
        QCOMPARE(colourOf("Label6"), QColor(0, 0, 255));
        QCOMPARE(colourOf("Label4"), QColor(192, 0, 0));
        QCOMPARE(colourOf("Label7"), QColor(0, 255, 0));
        QCOMPARE(on("Sol1")->font().pixelSize(), 15);
        QVERIFY(on("Sol1")->font().bold());
        QCOMPARE(on("Label6")->font().pixelSize(), 27);
        QVERIFY(on("Label6")->font().underline());
        QCOMPARE(on("Label4")->font().pixelSize(), 16);
        QCOMPARE(on("Label_maj")->cursor().shape(), Qt::BitmapCursor);
    }

    // A clipped caption would hide part of an entry or a hint from the learner.
    void everyCaptionFitsItsLabel_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addRow("English") << Edition::English;
        QTest::addRow("French") << Edition::French;
    }
    void everyCaptionFitsItsLabel()
    {
        QFETCH(Edition, edition);
        start(edition);
        // Every level value is tried, because each one puts a hint of a different length into the
        // info labels.
        const QList<QByteArray> contents{"1", "2", "3", "4"};
        // The labels are gathered once before the loop; the refreshes below change texts, and the
        // same labels are checked after each one.
        QList<QLabel*> labels = board()->findChildren<QLabel*>();
        for (const QByteArray& level : contents) {
            for (const char* file : {"niveaux/sol.kzl", "niveaux/fa.kzl", "niveaux/solfa.kzl"})
                env->writeFile(QString::fromLatin1(file), level + "\r\n");
            // Runs the board's refresh by name, so the files just written are read before the
            // labels are measured.
            board()->control<HiddenCommand>(QStringLiteral("Command_fichier"))->setValue(true);
            for (QLabel* label : labels) {
                if (label->text().isEmpty())
                    continue;
                // Measuring with the label's own alignment and word wrap makes a wrapped caption
                // count by its wrapped height rather than one long line.
                const int flags = label->alignment() | (label->wordWrap() ? Qt::TextWordWrap : 0);
                // The rectangle starts at the label's size; any part of the text outside it would
                // be clipped on screen.
                const QRect needed = label->fontMetrics().boundingRect(QRect(QPoint(), label->size()), flags,
                                                                       label->text());
                QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                         qPrintable(label->objectName() + ": " + label->text()));
            }
        }
    }

    // -- Level refresh -------------------------------------------------------------------------

    void levelFileSetsEntriesAndHint_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents"); // null: no file
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<QString>("hintLabel");
        QTest::addColumn<QString>("hint");

        // One level-file case: the file's contents, the expected enabled state of each entry, and
        // the hint in each edition, where null means the design hint.
        struct Row {
            const char* contents;
            QList<bool> enabled;
            const char* english;
            const char* french;
        };
        // Out-of-range rows expect every entry enabled, as the design leaves them.
        const QList<bool> allFour{true, true, true, true};
        const Row fourLevels[] = {
            {"1\r\n", {true, false, false, false},
             "Levels 2, 3 and 4 are not enabled. To activate the level 2, you must obtain 200 points into level 1.",
             "Les niveaux 2, 3, et 4 ne sont pas activés. Pour activer le niveau 2, vous devez obtenir 200 points "
             "dans le niveau 1."},
            {"2\r\n", {true, true, false, false},
             "Levels 3 and 4 are not enabled. To activate the Level 3, you must obtain 200 points into level 2.",
             "Les niveaux 3, et 4 ne sont pas activés. Pour activer le niveau 3, vous devez obtenir 200 points "
             "dans le niveau 2."},
            {"3\r\n", {true, true, true, false},
             "Level 4 is not activated. To activate this level, you must obtain 200 points into level 3.",
             "Le niveau 4 n'est pas activé. Pour l'activer, vous devez obtenir 200 points dans le niveau 3."},
            {"4\r\n", allFour, "All levels are enabled.", "Tous les niveaux sont activés."},
            // Out of range: the design state stays, the French hint in both editions.
            {"0\r\n", allFour, nullptr, nullptr},
            {"-1\r\n", allFour, nullptr, nullptr},
            {"5\r\n", allFour, nullptr, nullptr},
            // No file reads as level 1, so a first run opens with only level 1 to play.
            {nullptr, {true, false, false, false},
             "Levels 2, 3 and 4 are not enabled. To activate the level 2, you must obtain 200 points into level 1.",
             "Les niveaux 2, 3, et 4 ne sont pas activés. Pour activer le niveau 2, vous devez obtenir 200 points "
             "dans le niveau 1."},
        };
        // The grand staff has two entries, so here 3 and 4 are out of range, while in the
        // four-level games they are not.
        const Row twoLevels[] = {
            {"1\r\n", {true, false},
             "Level 2 is not activated. To activate this level, you must obtain 200 points into level 1.",
             "Le niveau 2 n'est pas activé. Pour l'activer, vous devez obtenir 200 points dans le niveau 1."},
            {"2\r\n", {true, true}, "All levels are enabled.", "Tous les niveaux sont activés."},
            {"3\r\n", {true, true}, nullptr, nullptr},
            {"4\r\n", {true, true}, nullptr, nullptr},
            {"0\r\n", {true, true}, nullptr, nullptr},
            {"-1\r\n", {true, true}, nullptr, nullptr},
            {nullptr, {true, false},
             "Level 2 is not activated. To activate this level, you must obtain 200 points into level 1.",
             "Le niveau 2 n'est pas activé. Pour l'activer, vous devez obtenir 200 points dans le niveau 1."},
        };
        // Ties each game to its file, entries and hint label; `rows` views one of the arrays
        // above, which outlive the loop that reads them.
        struct Game {
            const char* tag;
            const char* file;
            QStringList entries;
            const char* hint;
            std::span<const Row> rows;
        };
        const Game games[] = {
            {"treble", "niveaux/sol.kzl", {"Sol1", "Sol2", "Sol3", "Sol4"}, "Label_info_sol", fourLevels},
            {"bass", "niveaux/fa.kzl", {"Fa1", "Fa2", "Fa3", "Fa4"}, "Label_info_fa", fourLevels},
            {"grand staff", "niveaux/solfa.kzl", {"Solfa1", "Solfa2"}, "Label_info_solfa", twoLevels},
        };
        // Builds every edition × game × row case, e.g. 2 × 3 × 8 rows for the four-level games
        // plus 2 × 1 × 7 for the grand staff.
        for (Edition edition : {Edition::English, Edition::French}) {
            for (const Game& game : games) {
                for (const Row& row : game.rows) {
                    const char* hint = edition == Edition::English ? row.english : row.french;
                    // Row names read like "en treble 2" or "fr bass missing"; trimming drops the
                    // "\r\n" from the name.
                    QTest::addRow("%s %s %s", edition == Edition::English ? "en" : "fr", game.tag,
                                  row.contents ? QByteArray(row.contents).trimmed().constData() : "missing")
                        << edition << QString::fromLatin1(game.file)
                        << (row.contents ? QByteArray(row.contents) : QByteArray()) << game.entries << row.enabled
                        << QString::fromLatin1(game.hint) << (hint ? QString::fromUtf8(hint) : kDesignHint);
                }
            }
        }
    }
    void levelFileSetsEntriesAndHint()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, entries);
        QFETCH(QList<bool>, enabled);
        QFETCH(QString, hintLabel);
        QFETCH(QString, hint);
        start(edition);
        // A null QByteArray means the file is never written, which is the "missing" case that
        // reads as level 1.
        if (!contents.isNull())
            env->writeFile(file, contents);
        openBoard();
        QCOMPARE(enabledFlags(entries), enabled);
        QCOMPARE(on<QLabel>(hintLabel)->text(), hint);
        // The file is compared with exactly what was written, bytes and line end included.
        QVERIFY(!env->fileExists(file) || env->readFile(file) == contents); // reading never rewrites
    }

    // With every file out of range the board keeps its design state, whose hint is French in both
    // editions.
    void allFilesZeroAtStartUpKeepDesignState()
    {
        start(Edition::English);
        // "0" is below range in all three files, so no game's refresh changes anything.
        for (const char* file : {"niveaux/sol.kzl", "niveaux/fa.kzl", "niveaux/solfa.kzl"})
            env->writeFile(QString::fromLatin1(file), "0\r\n");
        openBoard();
        const QStringList entries{"Sol1", "Sol2", "Sol3", "Sol4", "Fa1", "Fa2", "Fa3", "Fa4", "Solfa1", "Solfa2"};
        // All ten entries, across the three games, stay enabled as designed.
        QCOMPARE(enabledFlags(entries), QList<bool>(10, true));
        for (const char* hint : {"Label_info_sol", "Label_info_fa", "Label_info_solfa"})
            QCOMPARE(on<QLabel>(QString::fromLatin1(hint))->text(), kDesignHint);
    }

    // A file out of range changes nothing of its game: the entries stay as the last refresh in
    // range left them, and the next file is still read.
    void valueOutOfRangeLeavesWhatLastRefreshSet()
    {
        start(Edition::English);
        // First refresh in range: level 3, so Sol4 alone is locked.
        env->writeFile("niveaux/sol.kzl", "3\r\n");
        openBoard();
        // Then out of range for the treble game only; the other two files are valid, so the same
        // refresh still has to read them.
        env->writeFile("niveaux/sol.kzl", "0\r\n");
        env->writeFile("niveaux/fa.kzl", "4\r\n");
        env->writeFile("niveaux/solfa.kzl", "2\r\n");
        // Clicking the treble picture runs the refresh, as the panel-switch test shows.
        click("Image_cle_sol");
        QCOMPARE(enabledFlags({"Sol1", "Sol2", "Sol3", "Sol4"}), (QList<bool>{true, true, true, false}));
        QCOMPARE(on<QLabel>("Label_info_sol")->text(),
                 QStringLiteral("Level 4 is not activated. To activate this level, you must obtain 200 points into "
                                "level 3."));
        // fa.kzl at 4 opens all four bass entries, and solfa.kzl at 2 opens both grand-staff
        // entries.
        QCOMPARE(enabledFlags({"Fa1", "Fa2", "Fa3", "Fa4", "Solfa1", "Solfa2"}), QList<bool>(6, true));
        QCOMPARE(on<QLabel>("Label_info_fa")->text(), QStringLiteral("All levels are enabled."));
    }

    // A won dialog or a Back button runs the refresh by name while the board is hidden.
    void refreshRunsByNameWhileBoardHidden()
    {
        start(Edition::French);
        openBoard();
        // The board is hidden first, as it is while a game is showing.
        env->forms().hide(kBoard);
        env->writeFile("niveaux/fa.kzl", "2\r\n");
        // Runs the refresh through the board's own command, the same path a won dialog or a Back
        // button takes.
        env->forms().get(kBoard)->control<HiddenCommand>(QStringLiteral("Command_fichier"))->setValue(true);
        QCOMPARE(enabledFlags({"Fa1", "Fa2", "Fa3", "Fa4"}), (QList<bool>{true, true, false, false}));
        // The refresh changes the entries without showing the board again.
        QVERIFY(board()->isHidden());
    }

    // -- Panel switch --------------------------------------------------------------------------

    // The panels are set in their fixed order (the symbols panel before the key-signature one),
    // and only the three reading-game pictures refresh the levels, after the switch.
    void panelSwitchSetsPanelsInOrderThenRefreshes()
    {
        start(Edition::English);
        openBoard();
        // A local recorder is enough, since it is installed on the board's panels and Sol2 only
        // for this test.
        EventRecorder recorder(log, boardChange);
        for (const char* name : {"Picture_accueil", "Picture_cle_sol", "Picture_cle_fa", "Picture_solfa",
                                 "Picture_signes", "Picture_armures", "Sol2"})
            on(QString::fromLatin1(name))->installEventFilter(&recorder);
        // The treble file changes before each step so that a refresh would show as a change of
        // Sol2: level 1 locks it, level 2 opens it.
        struct Step {
            const char* button;
            const char* level;
            QStringList expected;
        };
        // Each step gives the button, the treble level to write first, and the exact events
        // expected, in order.
        const Step steps[] = {
            {"Image_signes", "2", {"Picture_accueil hidden", "Picture_signes shown"}},
            {"Image_cle_fa", "2", {"Picture_cle_fa shown", "Picture_signes hidden", "Sol2 refreshed"}},
            {"Image_armures", "1", {"Picture_cle_fa hidden", "Picture_armures shown"}},
            {"Image_signes", "1", {"Picture_signes shown", "Picture_armures hidden"}},
            {"Image_solfa", "1", {"Picture_solfa shown", "Picture_signes hidden", "Sol2 refreshed"}},
            {"Image_cle_sol", "2", {"Picture_cle_sol shown", "Picture_solfa hidden", "Sol2 refreshed"}},
            // The panel already showing: nothing moves, the levels are refreshed again.
            {"Image_cle_sol", "1", {"Sol2 refreshed"}},
        };
        for (const Step& step : steps) {
            // Writing before clearing the log keeps the file write out of the compared events.
            env->writeFile("niveaux/sol.kzl", QByteArray(step.level) + "\r\n");
            log.clear();
            click(QString::fromLatin1(step.button));
            // Lists are joined into one string, so a failure shows the whole sequence at once.
            QCOMPARE(log.join(" / "), step.expected.join(" / "));
        }
        // The last step leaves the treble panel showing.
        QCOMPARE(visiblePanel(), QStringLiteral("Picture_cle_sol"));
    }

    // Mouse down with either button shows the pressed picture, mouse up the normal one.
    void pictureButtonsShowPressedLook_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Qt::MouseButton>("mouse");
        for (const char* name :
             {"Image_cle_sol", "Image_cle_fa", "Image_solfa", "Image_armures", "Image_signes", "Image_quitter"}) {
            // Each picture button is tried with both the left and the right mouse button.
            QTest::addRow("%s left", name) << QString::fromLatin1(name) << Qt::LeftButton;
            QTest::addRow("%s right", name) << QString::fromLatin1(name) << Qt::RightButton;
        }
    }
    void pictureButtonsShowPressedLook()
    {
        QFETCH(QString, button);
        QFETCH(Qt::MouseButton, mouse);
        start(Edition::English);
        openBoard();
        auto* picture = on<PictureButton>(button);
        // The "a" spare picture is the normal look and the "b" one the pressed look.
        const QImage normal = imageOf(board()->sparePicture(button + "a"));
        const QImage pressed = imageOf(board()->sparePicture(button + "b"));
        QVERIFY(!normal.isNull() && !pressed.isNull());
        // If the two looks were equal, the press checks below would pass without showing anything.
        QVERIFY(normal != pressed);
        QCOMPARE(imageOf(picture->pixmap()), normal);
        QTest::mousePress(picture, mouse);
        QCOMPARE(imageOf(picture->pixmap()), pressed);
        QTest::mouseRelease(picture, mouse); // the exit's click only deletes the board later
        QCOMPARE(imageOf(picture->pixmap()), normal);
    }

    // A right click shows the pressed look but does not switch the panel.
    void rightClickDoesNotSwitch()
    {
        start(Edition::English);
        openBoard();
        // A right click must not switch the panel, even though it shows the pressed look.
        QTest::mouseClick(on("Image_cle_sol"), Qt::RightButton);
        QCOMPARE(visiblePanel(), QStringLiteral("Picture_accueil"));
    }

    // -- Launchers -----------------------------------------------------------------------------

    // Each entry drives its game window's hidden commands in the order that game expects, then
    // the board hides itself; in the French edition the symbols entries run no naming command.
    void entryLaunchesItsGame_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("bestScore"); // null: no best score handed over
        const auto en = Edition::English;
        const auto fr = Edition::French;
        const QString sym = QStringLiteral("Form_signes_notation");
        // A null string marks rows where no best score is handed over.
        const QString none;
        // Treble and key-signature entries run their command while the window is still hidden;
        // bass and grand-staff entries show the window first.
        QTest::addRow("Sol2") << en << "Image_cle_sol" << "Sol2" << "Form_lecture_sol"
                              << QStringList{"Command_niveau2 (window hidden)", "show"} << none;
        QTest::addRow("Sol4 fr") << fr << "Image_cle_sol" << "Sol4" << "Form_lecture_sol"
                                 << QStringList{"Command_niveau4 (window hidden)", "show"} << none;
        QTest::addRow("Fa3") << en << "Image_cle_fa" << "Fa3" << "Form_lecture_Fa"
                             << QStringList{"show", "Command_niveau3 (window shown)"} << none;
        QTest::addRow("Solfa2") << en << "Image_solfa" << "Solfa2" << "Form_lecture_Piano"
                                << QStringList{"show", "Command_niveau2 (window shown)"} << none;
        QTest::addRow("Label_maj") << en << "Image_armures" << "Label_maj" << "Form_armure"
                                   << QStringList{"Command_majeur (window hidden)", "show"} << none;
        QTest::addRow("Label_min fr") << fr << "Image_armures" << "Label_min" << "Form_armure"
                                      << QStringList{"Command_mineur (window hidden)", "show"} << none;
        QTest::addRow("Label_ton") << en << "Image_armures" << "Label_ton" << "Form_armure"
                                   << QStringList{"Command_tout (window hidden)", "show"} << none;
        // "flags …" lines are not logged by the window; the test appends them after the click from
        // the commands left visible.
        QTest::addRow("Label_alteration") << en << "Image_signes" << "Label_alteration" << sym
                                          << QStringList{"show", QString::fromUtf8("flags Command_altérations")}
                                          << "101";
        QTest::addRow("Label_autres fr") << fr << "Image_signes" << "Label_autres" << sym
                                         << QStringList{"show", "flags Command_autres"} << "102";
        // Only the English edition runs a naming command; it comes before show for notes and after
        // show for rests and all signs.
        QTest::addRow("Label_notes") << en << "Image_signes" << "Label_notes" << sym
                                     << QStringList{"Command_anglais (window hidden)", "show [Command_notes]",
                                                    "flags Command_notes"}
                                     << "103";
        QTest::addRow("Label_notes fr") << fr << "Image_signes" << "Label_notes" << sym
                                        << QStringList{"show [Command_notes]", "flags Command_notes"} << "103";
        QTest::addRow("Label_silences") << en << "Image_signes" << "Label_silences" << sym
                                        << QStringList{"show", "Command_anglais (window shown)",
                                                       "flags Command_silences"}
                                        << "104";
        QTest::addRow("Label_silences fr") << fr << "Image_signes" << "Label_silences" << sym
                                           << QStringList{"show", "flags Command_silences"} << "104";
        QTest::addRow("Label_signes") << en << "Image_signes" << "Label_signes" << sym
                                      << QStringList{"show", "Command_anglais (window shown)", "flags Command_tous"}
                                      << "105";
        QTest::addRow("Label_signes fr") << fr << "Image_signes" << "Label_signes" << sym
                                         << QStringList{"show", "flags Command_tous"} << "105";
        // The score file holds "-12\r\n", and the label must read "-12", so the line end is
        // dropped and a negative value kept.
        QTest::addRow("Label_notes_americain")
            << en << "Image_signes" << "Label_notes_americain" << sym
            << QStringList{"show", "Command_americain (window shown)", "flags Command_notes"} << "-12";
        QTest::addRow("Label_silences_americain")
            << en << "Image_signes" << "Label_silences_americain" << sym
            << QStringList{"show", "Command_americain (window shown)", "flags Command_silences"} << "0";
        // 2147483647 is the largest 32-bit int, and it must reach the label unchanged.
        QTest::addRow("Label_signes_americain")
            << en << "Image_signes" << "Label_signes_americain" << sym
            << QStringList{"show", "Command_americain (window shown)", "flags Command_tous"} << "2147483647";
    }
    void entryLaunchesItsGame()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, panel);
        QFETCH(QString, entry);
        QFETCH(QString, window);
        QFETCH(QStringList, expected);
        QFETCH(QString, bestScore);
        start(edition, true);
        // Level 4 in every file opens every reading entry, so no launch in these rows is refused
        // as locked.
        for (const char* file : {"niveaux/sol.kzl", "niveaux/fa.kzl", "niveaux/solfa.kzl"})
            env->writeFile(QString::fromLatin1(file), "4\r\n");
        // A distinct best score in each category's file shows which file was read.
        const QList<std::pair<const char*, const char*>> scores{
            {"scores/alterations.txt", "101"},       {"scores/autres.txt", "102"},
            {"scores/notes.txt", "103"},             {"scores/silences.txt", "104"},
            {"scores/signes.txt", "105"},            {"scores/notes_americain.txt", "-12\r\n"},
            {"scores/silences_americain.txt", "0"},  {"scores/signes_americain.txt", "2147483647"},
        };
        // Each category has its own score value, so the label shows which file was read.
        for (const auto& [file, score] : scores)
            env->writeFile(QString::fromLatin1(file), QByteArray(score));
        openBoard();
        click(panel);
        // Cleared after the panel click, so only the launch's own events are compared.
        log.clear();
        click(entry);

        ProbeGame* launched = game(window);
        QVERIFY(launched);
        // Flags still set after the launch are added last, as the data rows expect.
        if (!launched->flags().isEmpty())
            log << QStringLiteral("flags ") + launched->flags().join(", ");
        QCOMPARE(log, expected);
        QVERIFY(!launched->isHidden());
        QVERIFY(board()->isHidden());
        // Exactly one window is created: the launched one, and no other game window.
        QCOMPARE(gameCreations, 1);
        if (!bestScore.isNull())
            QCOMPARE(launched->control<QLabel>("Label_best_score")->text(), bestScore);

        // Back: the game is unloaded and the board shows again on the panel of the launch.
        env->forms().unload(window);
        env->forms().show(kBoard);
        // The copy is needed because replace works in place: "Image_signes" becomes
        // "Picture_signes", the panel of the launch.
        QCOMPARE(visiblePanel(), QString(panel).replace("Image_", "Picture_"));
    }

    // A best-score file that is missing or holds no number shows as 0.
    void symbolsEntryWithoutBestScoreShowsZero()
    {
        start(Edition::English, true);
        // A file that holds text rather than a number must show as 0.
        env->writeFile("scores/notes.txt", "none\r\n");
        openBoard();
        click("Image_signes");
        click("Label_notes");
        QCOMPARE(game("Form_signes_notation")->control<QLabel>("Label_best_score")->text(), QStringLiteral("0"));
        env->forms().unload("Form_signes_notation");
        env->forms().show(kBoard);
        // The board comes back on the symbols panel, so the next entry can be clicked without
        // switching panels; no scores/autres.txt was written, which covers the missing file.
        click("Label_autres");
        QCOMPARE(game("Form_signes_notation")->control<QLabel>("Label_best_score")->text(), QStringLiteral("0"));
    }

    // A locked level takes no click: the board stays and no game window is created.
    void lockedEntryLaunchesNothing()
    {
        start(Edition::English, true);
        // Level 1 locks Sol2, and a disabled widget takes no click.
        env->writeFile("niveaux/sol.kzl", "1\r\n");
        openBoard();
        click("Image_cle_sol");
        click("Sol2");
        QVERIFY(!board()->isHidden());
        QCOMPARE(gameCreations, 0);
        // The open level still launches, so the zero count above is down to the lock and not to a
        // broken launch.
        click("Sol1");
        QCOMPARE(gameCreations, 1);
    }

    // An entry whose game is not part of the build does nothing, and the board stays in front.
    void entryOfGameNotBuiltLeavesBoardShowing()
    {
        // The environment is built by hand with a second argument of false, and the board is
        // registered alone, so no game factory exists for any entry.
        env = std::make_unique<TestEnv>(Edition::English, false);
        registerBoard(env->forms());
        openBoard();
        for (const char* entry : {"Sol1", "Solfa1", "Label_maj", "Label_notes", "Label_signes_americain"}) {
            click(QString::fromLatin1(entry));
            QVERIFY2(!board()->isHidden(), entry);
        }
    }

    // -- Shut-down -----------------------------------------------------------------------------

    // The exit picture and the close box run the same shut-down: every window is unloaded in
    // order, the board last, and the taskbar is shown once.
    void shutDownUnloadsEveryWindowInOrder_data()
    {
        // Both ways out must give the same result.
        QTest::addColumn<bool>("closeBox");
        QTest::addRow("exit picture") << false;
        QTest::addRow("close box") << true;
    }
    void shutDownUnloadsEveryWindowInOrder()
    {
        QFETCH(bool, closeBox);
        start(Edition::English, true);
        openBoard();
        EventRecorder recorder(log, windowHidden);
        board()->installEventFilter(&recorder);
        // The windows are shown in reverse order, so the hide order in the log comes from the
        // shut-down itself and not from the show order.
        for (auto it = kGameWindows.crbegin(); it != kGameWindows.crend(); ++it) {
            env->forms().show(*it);
            env->forms().get(*it)->installEventFilter(&recorder);
        }
        log.clear();
        if (closeBox)
            board()->close();
        else
            click("Image_quitter");
        // Every game window hides in kGameWindows order, and then the board.
        QCOMPARE(log, kGameWindows + QStringList{kBoard});
        for (const QString& name : kGameWindows + QStringList{kBoard})
            QVERIFY2(!env->forms().isLoaded(name), qPrintable(name));
        // The taskbar is shown once, however many windows are unloaded.
        QCOMPARE(env->forms().taskbarShownCount(), 1);
    }

    // Exit before any game was opened creates no game window to unload it.
    void exitBeforeAnyGameCreatesNothing()
    {
        start(Edition::French, true);
        openBoard();
        click("Image_quitter");
        // Unloading a window that was never created must not create it.
        QCOMPARE(gameCreations, 0);
        QVERIFY(!env->forms().isLoaded(kBoard));
        QCOMPARE(env->forms().taskbarShownCount(), 1);
    }

    // The board's own unload comes while it is closing: the shut-down does not run twice.
    void shutDownRunsOnce()
    {
        start(Edition::English);
        openBoard();
        // QPointer becomes null if the board is deleted, which the next check relies on.
        QPointer<Form_tableau> closing = board();
        QTest::mouseClick(closing->control<QWidget>("Image_quitter"), Qt::LeftButton);
        QVERIFY(closing); // not deleted before the events are processed
        // A second close while the first shut-down is pending must not run it again; the count of
        // taskbar shows proves that.
        closing->close();
        QCOMPARE(env->forms().taskbarShownCount(), 1);
    }

    // The shut-down ends the program's event loop.
    void exitEndsTheProgram()
    {
        start(Edition::English);
        openBoard();
        QPointer<QWidget> exit = on("Image_quitter");
        // The click is posted with a zero delay, so it happens inside the event loop that exec()
        // starts.
        QTimer::singleShot(0, this, [exit] { QTest::mouseClick(exit, Qt::LeftButton); });
        // A guard timer ends the loop with code 1 after five seconds, so a shut-down that never
        // ends the loop fails the compare instead of hanging.
        QTimer::singleShot(5000, this, [] { QCoreApplication::exit(1); });
        // Exit code 0 can only come from the shut-down ending the loop before the guard fires.
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!env->forms().isLoaded(kBoard));
    }
};

// Builds the test application and runs every private slot; the moc include is needed because the
// Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(BoardTest)
#include "tst_board.moc"
