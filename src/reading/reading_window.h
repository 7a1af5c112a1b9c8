#pragma once

#include <QList>
#include <memory>

#include "forms/form.h"
#include "forms/forms.h"
#include "reading/clef.h"

class QLabel;

namespace kz {
class HiddenCommand;
class Metronome;
class SoundToggle;
class Timer;
} // namespace kz

namespace kz::reading {

class Chase;

// The few variables of a reading window that outlive its unloading.
struct ReadingState : FormState {
    qint16 numero_note = 0;
    bool balancier_droite = false;
    bool bouche_fermee = false;
};

// A reading game's window: one note at a time on the staff, named with seven answer pictures
// against a countdown, and the chase level. Everything particular to a clef comes from its table.
class ReadingWindow : public Form {
    Q_OBJECT
public:
    ReadingWindow(Forms& forms, const ClefTable& clef);
    ~ReadingWindow() override;

    const ClefTable& clef() const { return m_clef; }

    // The level whose flag shows first, in the order the flags are tested; -1 with none.
    int visibleLevel() const;
    // Runs a level's set-up command.
    void setUpLevel(int level);
    // What a dialog does as it opens: notes hidden, timers stopped, sprites hidden.
    void clearForDialog();
    bool effectsOn() const;
    QLabel* pointsDisplay() const { return m_points; }
    Chase& chase() const { return *m_chase; }

private:
    void buildPictures();
    void buildScoreBar();
    void buildButtons();
    void buildHiddenControls();

    QLabel* flag(int level) const { return m_flags[level]; }
    bool isCurrent(int row, LevelKind kind) const;
    void showNote(int row);
    int firstVisible(const RowRange& rows) const;
    // Takes the current note of these rows off the staff; -1 when none was on it.
    int takeCurrent(const RowRange& rows);

    void setUpStaticLevel(int level);
    void setUpChase(int level);
    // Label_description2, where the window has it.
    void setSubtitle(const QString& text);
    void play();
    void answer(NoteName name);
    void judge(const LevelDef& level, NoteName name);
    void wrongAnswer(LevelKind kind);
    HiddenCommand* answerButton(LevelKind kind, NoteName name) const;
    const LevelDef* levelOfKind(LevelKind kind) const;
    void runTurn(LevelKind kind);
    void startTimers(bool chase);
    void stopTimers();

    void turnLandmarks();
    void turnWalk();
    void turnRandom();

    void countdownTick();
    void endStaticLevel();
    void jouer_note_affichee();

    const ClefTable& m_clef;
    const WindowLayout& m_layout;
    ReadingState& m_state;

    QList<QLabel*> m_notes; // Image_note(0) ..
    QList<QLabel*> m_flags; // Label1 .. Label4, by level
    QLabel* m_description = nullptr;
    QLabel* m_description2 = nullptr;
    QLabel* m_timeHeading = nullptr;
    QLabel* m_time = nullptr;
    QLabel* m_livesHeading = nullptr;
    QList<QLabel*> m_lives;
    QLabel* m_points = nullptr;
    QLabel* m_bestHeading = nullptr;
    QLabel* m_best = nullptr;
    QList<QLabel*> m_endLabels; // Label_fin_du_jeu, Label_fin_du_jeu_score, Label_resultat_score

    std::unique_ptr<SoundToggle> m_sound;
    std::unique_ptr<Metronome> m_metronome;
    std::unique_ptr<Chase> m_chase;
    HiddenCommand* m_play = nullptr;
    QList<HiddenCommand*> m_levelCommands; // Command_niveau1 ..
    QList<HiddenCommand*> m_turns;         // recommence1 .. recommence4, by level kind
    QList<HiddenCommand*> m_answerButtons; // by level kind, then note name; null for a kind not played

    Timer* m_metronomeTimer = nullptr; // Timer_kadenzola
    Timer* m_countdown = nullptr;      // Timer_temps
    Timer* m_chaseStep = nullptr;      // Timer_pacman
    Timer* m_mouth = nullptr;          // Timer_image_pacman
};

} // namespace kz::reading
