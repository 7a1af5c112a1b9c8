#pragma once

#include <QList>
#include <QPixmap>

class QLabel;

namespace kz {
class Form;
class SoundToggle;
class Timer;
} // namespace kz

namespace kz::reading {

struct ClefTable;
struct ReadingState;

// The controls of the game window that the chase reads and changes besides its own.
struct ChaseControls {
    QList<QLabel*> notes;     // Image_note(0) ..: Enabled marks the target, Top finds its pitch
    QList<QLabel*> lives;     // Image_vie1 .. Image_vie3
    QLabel* clock = nullptr;  // Text_temps, the hidden clock
    QLabel* points = nullptr; // Text_points
    QLabel* best = nullptr;   // Label_best_score
    QList<QLabel*> endLabels; // Label_fin_du_jeu, Label_fin_du_jeu_score, Label_resultat_score
    Timer* step = nullptr;    // Timer_pacman
    Timer* mouth = nullptr;   // Timer_image_pacman
};

// The chase level of a reading game: the target note rides in from the right on a ghost, Pacman
// runs after it, and the learner names the note before Pacman reaches the staff's left end. It
// owns the two sprites and their picture holders; the window runs its set-up, turns and end.
class Chase {
public:
    Chase(Form& window, const ClefTable& clef, ReadingState& state, const SoundToggle& sound,
          ChaseControls controls);

    // The sprites' part of the chase set-up: Pacman shown, the plain ghost waiting at the right,
    // the step back to its first pace.
    void setUp();
    // `recommence4` once the turn has switched the timers on: a new target drawn and sent.
    void turn();
    // One tick of `Timer_pacman`.
    void step();
    // One tick of `Timer_image_pacman`: Pacman opens or closes its mouth.
    void mouth();
    // One life fewer, or with none left the hidden clock at "0", which ends the chase at the
    // countdown's next tick.
    void perdre_vie();
    // The chase's part of the countdown's end: the verdict, the final points and a new best kept.
    void finish();
    void hideSprites();

    QLabel* ghost() const { return m_ghost; }
    QLabel* pacman() const { return m_pacman; }
    // The ghost's picture when this row is the target: its holder's ledger lines at the row's place.
    QPixmap ghostPicture(int row) const { return m_rowPictures.value(row); }

private:
    void buildSprites();
    // The placement shared by a turn and a re-show: the target marked, the ghost on its line with
    // Pacman behind it at the start line, both shown, the pitch sounded.
    void send(int row);
    void replacer_pacman();
    void jouer_note_pacman();
    int staffLeft() const;

    Form& m_window;
    const ClefTable& m_clef;
    ReadingState& m_state;
    const SoundToggle& m_sound;
    ChaseControls m_controls;

    QLabel* m_ghost = nullptr;       // Image_pacman
    QLabel* m_pacman = nullptr;      // Image_bigman_stop
    QList<QLabel*> m_holders;        // by Holder; null for Holder::None
    QLabel* m_mouthClosed = nullptr; // Image_bigman1
    QLabel* m_mouthOpen = nullptr;   // Image_bigman2
    QList<QPixmap> m_rowPictures;    // the ghost's picture per row; empty for a row never chased
};

} // namespace kz::reading
