#pragma once

#include <QImage>
#include <QLabel>
#include <utility>
#include <QTest>
#include <memory>

#include "fixture/test_env.h"
#include "forms/flags.h"
#include "forms/form.h"
#include "forms/hidden_command.h"
#include "forms/timer.h"
#include "reading/chase.h"
#include "reading/clef.h"
#include "reading/reading_window.h"

// Tests take a game's clef table as a data column.
Q_DECLARE_METATYPE(const kz::reading::ClefTable*)

namespace kz::test {

// The first and last pixel rows of a note picture's head: the painted run down its middle column
// through `centreRow`, less a ledger line (`ledgerRows`) that only touches it.
inline std::pair<int, int> headRows(const QImage& image, int centreRow, const QList<int>& ledgerRows)
{
    const int x = image.width() / 2;
    const auto painted = [&](int y) { return y >= 0 && y < image.height() && qAlpha(image.pixel(x, y)) > 128; };
    int first = centreRow;
    int last = centreRow;
    while (painted(first - 1))
        --first;
    while (painted(last + 1))
        ++last;
    while (first < last && ledgerRows.contains(first))
        ++first;
    while (last > first && ledgerRows.contains(last))
        --last;
    return {first, last};
}

// Where every chase starts and how fast it steps at first, as the learner sees it.
inline constexpr int kStartLeft = 7740;
inline constexpr int kPacmanStart = 8940;
inline constexpr int kStepMs = 500;

// The board as the reading game sees it: a window with a level refresh that counts its runs.
class ProbeBoard : public Form {
public:
    explicit ProbeBoard(Forms& forms) : Form(forms, QStringLiteral("Form_tableau"), 3000, 2000)
    {
        addCommand(QStringLiteral("Command_fichier"))->setAction([this] { ++refreshes; });
    }
    int refreshes = 0;
};

// A reading game driven as a learner drives it, through its named controls.
class ReadingGame {
public:
    // How the board's entries launch the game: the treble ones run the level command before they
    // show the window, the bass and grand-staff ones show it first.
    enum class Launch { CommandFirst, ShowFirst };

    ReadingGame(const reading::ClefTable& clef, Edition edition, Launch launch)
        : env(edition), m_clef(clef), m_window(QString::fromUtf8(clef.window)), m_launch(launch)
    {
        env.forms().registerForm(QStringLiteral("Form_tableau"), [](Forms& f) { return new ProbeBoard(f); });
    }

    TestEnv env;

    Form* window() { return env.forms().get(m_window); }
    bool loaded() { return env.forms().isLoaded(m_window); }
    ProbeBoard* board() { return env.forms().get<ProbeBoard>(QStringLiteral("Form_tableau")); }
    reading::ReadingState& state() { return env.forms().state<reading::ReadingState>(m_window); }
    const reading::ClefTable& clef() const { return m_clef; }

    template <class T = QLabel>
    T* control(const QString& name) { return window()->control<T>(name); }
    HiddenCommand* command(const QString& name) { return control<HiddenCommand>(name); }
    QString text(const QString& name) { return control<QLabel>(name)->text(); }
    bool shown(const QString& name) { return ownVisible(control<QWidget>(name)); }
    QLabel* note(int row) { return control(QStringLiteral("Image_note(%1)").arg(row)); }
    Timer* timer(const QString& name) { return control<Timer>(name); }

    // The board's launch of a level.
    void launch(int level)
    {
        if (m_launch == Launch::ShowFirst)
            env.forms().show(m_window);
        command(QStringLiteral("Command_niveau%1").arg(level))->setValue(true);
        if (m_launch == Launch::CommandFirst)
            env.forms().show(m_window);
    }
    void click(const QString& name) { TestEnv::click(control<QWidget>(name)); }
    void play() { click(QStringLiteral("Image_recommencer")); }

    QList<int> visibleNotes()
    {
        QList<int> rows;
        for (int row = 0; row < int(clef().rows.size()); ++row) {
            if (ownVisible(note(row)))
                rows.append(row);
        }
        return rows;
    }
    // The one note on the staff; -1 when there is not exactly one.
    int currentNote()
    {
        const QList<int> rows = visibleNotes();
        return rows.size() == 1 ? rows.first() : -1;
    }
    // Puts one note on the staff, as a turn leaves it.
    void putNote(int row)
    {
        for (int r = 0; r < int(clef().rows.size()); ++r)
            note(r)->setVisible(r == row);
    }

    static QString pictureOf(reading::NoteName name)
    {
        static const char* names[] = {"Image_do", "Image_re", "Image_mi", "Image_fa", "Image_sol", "Image_la", "Image_si"};
        return QString::fromLatin1(names[int(name)]);
    }
    void answer(reading::NoteName name) { click(pictureOf(name)); }
    // Names a row rightly, or wrongly with the next name.
    void answerRow(int row) { answer(clef().rows[row].name); }
    void answerRowWrongly(int row) { answer(reading::NoteName((int(clef().rows[row].name) + 1) % 7)); }
    // Names the note on the staff.
    void answerRight() { answerRow(currentNote()); }
    void answerWrong() { answerRowWrongly(currentNote()); }
    int points() { return text(QStringLiteral("Text_points")).toInt(); }

    // The level (from 1) that puts up notes of this kind; 0 when the game has none.
    int levelOf(reading::LevelKind kind) const
    {
        for (int level = 0; level < m_clef.levelCount(); ++level) {
            if (m_clef.levels[level].kind == kind)
                return level + 1;
        }
        return 0;
    }
    // Plays a timed level from the board's launch and Play to its end, with these final points.
    void finishLevel(int level, int points)
    {
        launch(level);
        play();
        control(QStringLiteral("Text_points"))->setText(QString::number(points));
        env.advance(60000);
    }
    Form* dialog(const QString& name) { return env.forms().loaded(name); }
    void clickIn(const QString& dialogName, const char* control)
    {
        TestEnv::click(dialog(dialogName)->control<QWidget>(QString::fromLatin1(control)));
    }

private:
    const reading::ClefTable& m_clef;
    QString m_window;
    Launch m_launch;
};

class TrebleGame : public ReadingGame {
public:
    static inline const QString kWindow = QStringLiteral("Form_lecture_sol");

    explicit TrebleGame(Edition edition = Edition::English)
        : ReadingGame(reading::trebleClef(), edition, Launch::CommandFirst)
    {
    }
};

class BassGame : public ReadingGame {
public:
    static inline const QString kWindow = QStringLiteral("Form_lecture_Fa");

    explicit BassGame(Edition edition = Edition::English) : ReadingGame(reading::bassClef(), edition, Launch::ShowFirst)
    {
    }
};

class GrandGame : public ReadingGame {
public:
    static inline const QString kWindow = QStringLiteral("Form_lecture_Piano");

    explicit GrandGame(Edition edition = Edition::English)
        : ReadingGame(reading::grandStaff(), edition, Launch::ShowFirst)
    {
    }
};

// The game of a clef table, launched as its board entries launch it.
inline std::unique_ptr<ReadingGame> gameOf(const reading::ClefTable& clef, Edition edition = Edition::English)
{
    if (&clef == &reading::trebleClef())
        return std::make_unique<TrebleGame>(edition);
    if (&clef == &reading::bassClef())
        return std::make_unique<BassGame>(edition);
    return std::make_unique<GrandGame>(edition);
}

// A game's chase, driven through its named controls.
template <class Game>
class ChaseOf : public Game {
public:
    explicit ChaseOf(Edition edition = Edition::English) : Game(edition) {}

    // Sets the chase, the game's last level, up from the board and presses Play with the first
    // target drawn on `row`.
    void start(int row)
    {
        this->launch(this->clef().levelCount());
        pushTarget(row);
        this->play();
    }
    // Queues the draw of the next chase target.
    void pushTarget(int row)
    {
        const reading::RowRange& rows = this->clef().chaseRows;
        const int offset = this->clef().numeroOfTarget;
        this->env.random().pushDraw(row + offset, rows.count(), rows.first + offset);
    }
    QLabel* ghost() { return this->control("Image_pacman"); }
    QLabel* pacman() { return this->control("Image_bigman_stop"); }
    reading::Chase& chase() { return static_cast<reading::ReadingWindow*>(this->window())->chase(); }
    int lives()
    {
        int shown = 0;
        for (int i = 1; i <= 3; ++i)
            shown += this->shown(QStringLiteral("Image_vie%1").arg(i));
        return shown;
    }
    // The one target the chase judges: the enabled row among the chased rows; -1 unless one.
    int target()
    {
        const reading::RowRange& rows = this->clef().chaseRows;
        int found = -1;
        for (int row = rows.first; row <= rows.last; ++row) {
            if (ownEnabled(this->note(row))) {
                if (found >= 0)
                    return -1;
                found = row;
            }
        }
        return found;
    }
    void answerTarget() { this->answerRow(target()); }
    void answerTargetWrongly() { this->answerRowWrongly(target()); }
    bool running() { return this->timer("Timer_temps")->isEnabled(); }
    // Ends the chase at the countdown's next tick, with these points.
    void endWith(int points)
    {
        this->control("Text_points")->setText(QString::number(points));
        this->control("Text_temps")->setText(QStringLiteral("1"));
        this->env.advance(1000);
    }
};

} // namespace kz::test
