#pragma once

#include <QList>
#include <QPointF>
#include <memory>

#include "forms/form.h"
#include "forms/forms.h"
#include "keysig/drag_game.h"

class QLabel;

namespace kz {
class HiddenCommand;
class Metronome;
class SoundToggle;
class Timer;
} // namespace kz

namespace kz::drag {

class NameLabel;

// The few variables of a drag window that outlive its unloading.
struct DragState : FormState {
    qint16 depart_x = 0; // the grab point of the last press on a name, in twips
    qint16 depart_y = 0;
    bool balancier_droite = false;
};

// A drag game's window: the learner drags each name label onto its picture, scattered at random;
// a right drop takes both away and scores, a wrong one costs points and sends the names home. The
// game ends when no picture is left, on an end panel with the points minus the seconds, and saves
// a new best score of the mode. Everything particular to a game comes from its table; a game with
// controls of its own derives from this window.
class DragWindow : public Form {
    Q_OBJECT
public:
    DragWindow(Forms& forms, const DragGameTable& game);
    ~DragWindow() override;

    const DragGameTable& game() const { return m_game; }
    // The mode whose flag is raised first, in the order the flags are tested; -1 with none.
    int raisedMode() const;
    NameLabel* name(int index) const { return m_names[index]; }
    QLabel* picture(int index) const { return m_pictures[index]; }

protected:
    // The best-score file of a mode, read by its set-up and rewritten at a new best.
    virtual QString scoreFileOf(const ModeDef& mode) const;
    const DragLayout& layout() const { return m_layout; }

private:
    void buildScoreBar();
    void buildButtons();
    void buildPictures();
    void buildNames();
    void buildEndPanel();
    void buildCommands();

    void play();
    void setUpMode(int mode);
    void showOnlyModeItems(const ModeDef& mode);
    void placeHomes(const ModeDef& mode);
    void scatter(const ScatterDef& scatter);
    void showNames();

    void pressName(NameLabel* label, QPointF at);
    void moveName(NameLabel* label, Qt::MouseButtons buttons, QPointF at);
    void releaseName(int index);
    bool dropOn(int index);

    void bonne_reponse();
    void mauvaise_reponse();
    void verifier_fin_du_jeu();
    void afficher_fin_du_jeu();

    const DragGameTable& m_game;
    const DragLayout& m_layout;
    DragState& m_state;

    QList<NameLabel*> m_names;
    QList<QLabel*> m_pictures;
    QLabel* m_time = nullptr;   // Text_temps
    QLabel* m_points = nullptr; // Text_points
    QLabel* m_best = nullptr;   // Label_best_score
    QWidget* m_endPanel = nullptr;
    QLabel* m_scoreLine = nullptr;  // Label_score_jeu
    QLabel* m_timeLine = nullptr;   // Label_resultat_temps
    QLabel* m_sumLine = nullptr;    // Label_calcul
    QLabel* m_result = nullptr;     // Label_resultat_score

    std::unique_ptr<SoundToggle> m_sound;
    std::unique_ptr<Metronome> m_metronome;
    QList<HiddenCommand*> m_modeCommands;    // by mode
    QList<HiddenCommand*> m_scatterCommands; // by scatter
    HiddenCommand* m_showNames = nullptr;
    Timer* m_metronomeTimer = nullptr; // Timer1
    Timer* m_clock = nullptr;          // Timer2
};

} // namespace kz::drag
