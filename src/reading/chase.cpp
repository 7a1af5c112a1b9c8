/*
 * Runs the chase level of a reading game from one clef's table. The constructor builds the ghost,
 * Pacman, the ghost's picture holders and Pacman's two mouth pictures, then ties `Timer_pacman` to
 * `step` and `Timer_image_pacman` to `mouth`. `setUp` parks the sprites, `turn` draws a target row
 * and `send` puts the ghost on that row's line with Pacman behind it. Each step moves both sprites
 * left; once Pacman reaches the staff's left end, the points drop, the same target is sent again
 * and a life is lost. `m_state.numero_note` carries the target between a turn and its re-shows,
 * and `finish` shows the verdict and keeps a higher score.
 */
#include "reading/chase.h"

#include <QLabel>

#include "common/artwork.h"
#include "common/caption_number.h"
#include "common/game_controls.h"
#include "records/records.h"
#include "common/sound_toggle.h"
#include "forms/flags.h"
#include "forms/form.h"
#include "forms/forms.h"
#include "forms/random.h"
#include "forms/sound.h"
#include "forms/timer.h"
#include "reading/clef.h"
#include "reading/reading_artwork.h"
#include "reading/reading_window.h"

namespace kz::reading {
namespace {

// The side of Pacman's square pictures, in twips.
constexpr int kSpriteSide = 480;

// The picture holders, by Holder.
constexpr const char* kHolderNames[] = {
    nullptr,          "Image_pacman10", "image_pacman2", "Image_pacman3", "Image_pacman4",
    "Image_pacman5",  "Image_pacman6",  "image_pacman7", "image_pacman8", "image_pacman9",
};
// One name for each Holder up to TwoAbove; index 0, Holder::None, has no picture.
static_assert(std::size(kHolderNames) == int(Holder::TwoAbove) + 1);

// A loss of a life: when the icons shown are exactly `shown`, hide icon `hide`; -1 sets the
// clock to "0" instead. Tested in this order, each on the icons as the one before left them.
struct LifeRule {
    bool shown[3];
    int hide;
};
// Each loss hides at most one icon: with all three shown, only the last rule matches and hides
// icon 2. With only icon 0 left, rule 2 hides it and no later rule matches. The all-hidden rule
// was tested earlier, so the clock goes to "0" only at the next loss.
constexpr LifeRule kLifeRules[] = {
    {{false, false, false}, -1},
    {{true, false, false}, 0},
    {{true, true, false}, 1},
    {{true, true, true}, 2},
};

// The verdict when the points do not beat the best; one word for both editions.
const QString kSameScore = QStringLiteral("SCORE");
constexpr EditionText kNewScore{"NEW SCORE", "NOUVEAU SCORE"};

TwipsRect square(int left, int top) { return {left, top, kSpriteSide, kSpriteSide}; }

} // namespace

Chase::Chase(Form& window, const ClefTable& clef, ReadingState& state, const SoundToggle& sound,
             ChaseControls controls)
    : m_window(window), m_clef(clef), m_state(state), m_sound(sound), m_controls(std::move(controls))
{
    // The picture holders and Pacman must exist before a tick can move them.
    buildSprites();
    QObject::connect(m_controls.step, &Timer::tick, &m_window, [this] { step(); });
    QObject::connect(m_controls.mouth, &Timer::tick, &m_window, [this] { mouth(); });
}

void Chase::buildSprites()
{
    const ChaseParams& chase = m_clef.chase;
    const int top = m_clef.staff.place.top;
    // Indexed by row and by Holder. A landmark row keeps an empty picture, and Holder::None keeps
    // a null holder.
    m_rowPictures.resize(m_clef.rows.size());
    m_holders.resize(std::size(kHolderNames));
    for (int row = 0; row < int(m_clef.rows.size()); ++row) {
        const NoteRow& note = m_clef.rows[row];
        if (note.holder == Holder::None)
            continue;
        m_rowPictures[row] = ghostNotePicture(m_clef.staffOf(row), note.step, note.top, artwork::kGhostOrange);
        // A holder shows its ledger lines as the first row that takes it carries them.
        QLabel*& holder = m_holders[int(note.holder)];
        if (!holder)
            holder = makeNoteImage(&m_window, QString::fromUtf8(kHolderNames[int(note.holder)]), chase.startLeft, top,
                                   m_rowPictures[row]);
    }
    // A holder that no row of this clef takes stays without a picture.
    for (int h = 1; h < int(m_holders.size()); ++h) {
        if (!m_holders[h])
            m_holders[h] = makeNoteImage(&m_window, QString::fromUtf8(kHolderNames[h]), chase.startLeft, top);
        m_holders[h]->hide();
    }
    // Pacman's artwork is drawn at the pixel size of a sprite square.
    const QSize side = pixelSize(square(0, 0));
    m_mouthClosed = makeImage(&m_window, QStringLiteral("Image_bigman1"), square(chase.startLeft, top),
                              artwork::pacman(true, side));
    m_mouthOpen = makeImage(&m_window, QStringLiteral("Image_bigman2"), square(chase.startLeft, top),
                            artwork::pacman(false, side));
    m_mouthClosed->hide();
    m_mouthOpen->hide();

    // Pacman has no picture until the mouth first moves.
    m_ghost = makeNoteImage(&m_window, QStringLiteral("Image_pacman"), chase.setUpLeft, top);
    // Pacman starts `pacmanBehind` to the right of the ghost. On the grand staff,
    // `pacmanDesignTop` (5820) puts it below the staff until the first placement.
    m_pacman = makeImage(&m_window, QStringLiteral("Image_bigman_stop"),
                         square(chase.setUpLeft + chase.pacmanBehind, chase.pacmanDesignTop.value_or(top)));
    for (QLabel* sprite : {m_ghost, m_pacman}) {
        sprite->hide();
        // A sprite may wait over a picture button (a set-up shows Pacman before it has a picture):
        // clicks go through to the button.
        sprite->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

int Chase::staffLeft() const { return m_clef.staff.place.left; }

void Chase::setUp()
{
    const ChaseParams& chase = m_clef.chase;
    m_pacman->show();
    // The waiting ghost carries no ledger line.
    m_ghost->setPixmap(m_holders[int(Holder::Plain)]->pixmap());
    m_controls.step->setInterval(chase.stepMs);
    setLeftTwips(m_ghost, chase.setUpLeft);
    setLeftTwips(m_pacman, leftTwips(m_ghost) + chase.pacmanBehind);
}

void Chase::hideSprites()
{
    m_pacman->hide();
    m_ghost->hide();
}

void Chase::turn()
{
    const RowRange& rows = m_clef.chaseRows;
    m_ghost->show();
    for (int row = rows.first; row <= rows.last; ++row)
        m_controls.notes[row]->setEnabled(false);
    // Only the target is left enabled, since `send` enables it again. The stored number is the row
    // plus `numeroOfTarget`: 1 in the bass table, 0 on the grand staff.
    m_state.numero_note = qint16(m_window.forms().random().draw(rows.count(), rows.first + m_clef.numeroOfTarget));
    send(m_state.numero_note - m_clef.numeroOfTarget);
}

void Chase::send(int row)
{
    const ChaseParams& chase = m_clef.chase;
    QLabel* target = m_controls.notes[row];
    target->setEnabled(true);
    m_ghost->setPixmap(m_rowPictures[row]);
    // The ghost takes the target's Top, which `jouer_note_pacman` matches to find the pitch.
    // Pacman then sits 100 twips higher for a plain row, or 80 lower for a row whose ledger lines
    // are above.
    setTopTwips(m_ghost, topTwips(target));
    setTopTwips(m_pacman, topTwips(m_ghost) + m_clef.rows[row].pacmanOffset);
    // The Plain holder was made at `startLeft`, so every turn restarts the ghost there.
    setLeftTwips(m_ghost, leftTwips(m_holders[int(Holder::Plain)]));
    setLeftTwips(m_pacman, leftTwips(m_ghost) + chase.pacmanBehind);
    m_pacman->show();
    m_ghost->show();
    jouer_note_pacman();
}

void Chase::step()
{
    const ChaseParams& chase = m_clef.chase;
    setLeftTwips(m_ghost, leftTwips(m_ghost) - chase.ghostStep);
    setLeftTwips(m_pacman, leftTwips(m_pacman) - chase.pacmanStep);
    // Pacman gains 60 twips a step on the ghost. With the bass staff's Left at 600, it arrives
    // once its Left is under 1100, and the ghost vanishes once its Left is under 1800.
    if (staffLeft() + chase.endMargin > leftTwips(m_pacman)) {
        m_pacman->hide();
        addToCaption(m_controls.points, chase.missPoints);
        // The target is sent again before the life is lost, so a loss that ends the chase still
        // leaves the sprites placed.
        replacer_pacman();
        perdre_vie();
    }
    // After an arrival the ghost stands on the start line again and stays shown.
    if (staffLeft() + chase.vanishMargin > leftTwips(m_ghost))
        m_ghost->hide();
}

void Chase::replacer_pacman()
{
    m_ghost->show();
    const int row = m_state.numero_note - m_clef.numeroOfTarget;
    // Only a chase turn sets the target; a number kept from another level is no target.
    if (!m_clef.chaseRows.contains(row))
        return;
    send(row);
}

void Chase::perdre_vie()
{
    for (const LifeRule& rule : kLifeRules) {
        bool matches = true;
        for (int i = 0; i < 3; ++i)
            matches = matches && ownVisible(m_controls.lives[i]) == rule.shown[i];
        if (!matches)
            continue;
        if (rule.hide < 0)
            m_controls.clock->setText(QStringLiteral("0"));
        else
            m_controls.lives[rule.hide]->hide();
    }
}

void Chase::mouth()
{
    // The flag is flipped after the picture is chosen, so each tick shows the other mouth.
    m_pacman->setPixmap((m_state.bouche_fermee ? m_mouthClosed : m_mouthOpen)->pixmap());
    m_state.bouche_fermee = !m_state.bouche_fermee;
}

void Chase::jouer_note_pacman()
{
    const int top = topTwips(m_ghost);
    // The first row with the ghost's Top wins. In the bass table, rows 0 and 18 share Top 4035 and
    // sound 202.
    for (int row = 0; row < int(m_controls.notes.size()); ++row) {
        if (topTwips(m_controls.notes[row]) == top) {
            m_sound.play(m_clef.rows[row].sound);
            return;
        }
    }
}

void Chase::finish()
{
    QLabel* heading = m_controls.endLabels[0];
    QLabel* verdict = m_controls.endLabels[1];
    QLabel* result = m_controls.endLabels[2];
    heading->show();
    verdict->show();
    const int points = wholeCaptionNumber(m_controls.points);
    // A tie counts as no new score, so a new best must be strictly higher.
    if (wholeCaptionNumber(m_controls.best) >= points) {
        verdict->setText(kSameScore);
    } else {
        const Edition edition = m_window.edition();
        const bool verdictFirst = m_clef.chase.verdictBeforeSound[int(edition)];
        const QString newScore = kNewScore.text(edition);
        // `verdictBeforeSound` only decides whether the caption is set before or after the cheer.
        if (verdictFirst)
            verdict->setText(newScore);
        m_sound.play(SoundNumber::son_victoire);
        if (!verdictFirst)
            verdict->setText(newScore);
        m_window.forms().records().writeIfHigher(QString::fromUtf8(m_clef.scoreFile), points);
    }
    result->show();
    result->setText(m_controls.points->text());
}

} // namespace kz::reading
