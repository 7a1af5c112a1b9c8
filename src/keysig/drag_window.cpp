/*
 * Runs a drag-and-drop quiz window built entirely from a DragGameTable. Play sets the flags of the
 * raised mode's scatter and mode commands, whose actions are registered in buildCommands; then it
 * starts the metronome and the clock. Each name label reports its presses, drags and releases. A
 * release either takes away the name and a matching picture, or sends every name home. After each
 * release the window checks whether any picture is still shown. When none is, the end panel shows
 * points minus seconds, and a higher result is saved to the raised mode's score file. Play,
 * setUpMode and mauvaise_reponse all use raisedMode, so the mode flags are state that several
 * methods share.
 */
#include "keysig/drag_window.h"

#include <QLabel>
#include <QSet>

#include "common/board_link.h"
#include "common/caption_number.h"
#include "common/game_controls.h"
#include "common/metronome.h"
#include "common/program_identity.h"
#include "records/records.h"
#include "common/score_bar.h"
#include "common/sound_toggle.h"
#include "forms/click_label.h"
#include "forms/flags.h"
#include "forms/forms.h"
#include "forms/hidden_command.h"
#include "forms/picture_button.h"
#include "forms/platform.h"
#include "forms/random.h"
#include "forms/sound.h"
#include "forms/timer.h"
#include "keysig/drag_artwork.h"
#include "keysig/name_label.h"

namespace kz::drag {
namespace {

// The score bar's heading over the running seconds, with one text for each edition.
constexpr EditionText kTimeHeading{"TIME :", "TEMPS :"};

// The end panel: its static headings, the words around the time, and the run-time lines as
// designed (replaced at every end).
constexpr EditionText kFinalHeading{"Final score", "Score total"};
constexpr EditionText kTimeBefore{"Elapsed time :", "Temps écoulé :"};
constexpr EditionText kTimeAfter{" seconds", " secondes"};
constexpr const char* kScoreBefore = "Score :";

// One label of the end panel: its object name, its place in twips within the panel, its point size
// and whether it is underlined.
struct PanelLine {
    const char* name;
    TwipsRect place;
    double points;
    bool underlined;
};

constexpr PanelLine kEndHeadingLine{"Label_fin_du_jeu", {180, 0, 5595, 495}, 18, true};
constexpr PanelLine kScoreLine{"Label_score_jeu", {1560, 660, 2655, 495}, 18, false};
constexpr PanelLine kTimeLine{"Label_resultat_temps", {60, 1260, 5775, 495}, 18, false};
constexpr PanelLine kFinalHeadingLine{"Label_fin_du_jeu_score", {1620, 1920, 2535, 435}, 18, true};
constexpr PanelLine kSumLine{"Label_calcul", {240, 2460, 5295, 495}, 18, false};
constexpr PanelLine kResultLine{"Label_resultat_score", {1920, 3060, 1995, 915}, 36, false};

// Added to the points caption for each right drop.
constexpr int kRightPoints = 50;

// Every end-panel line is black Verdana, centred horizontally, at the line's own size and
// underline.
QLabel* makePanelLine(QWidget* panel, const PanelLine& line, const QString& caption)
{
    QFont font = designFont(QStringLiteral("Verdana"), line.points);
    font.setUnderline(line.underlined);
    return makeLabel(panel, QString::fromLatin1(line.name), caption, line.place,
                     {font, kPureBlack, std::nullopt, Qt::AlignHCenter});
}

// A picture control's border takes one pixel on each side of its picture.
QSize pictureSize(const PictureDef& def)
{
    // The art is sized to fit inside the one-pixel Box frame that buildPictures draws.
    return pixelSize({0, 0, def.width, def.height}) - QSize(2, 2);
}

} // namespace

// The window, its layout and its DragState are taken by reference, so the game table and the
// forms' state must outlive this window.
DragWindow::DragWindow(Forms& forms, const DragGameTable& game)
    : Form(forms, QString::fromUtf8(game.window), game.width, game.height),
      m_game(game),
      m_layout(game.layoutIn(forms.edition())),
      m_state(forms.state<DragState>(QString::fromUtf8(game.window)))
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowIcon(programIcon());
    // The background image gets art made at the background rectangle's pixel size.
    makeImage(this, QStringLiteral("Image3"), m_game.background, dragBackground(pixelSize(m_game.background)));
    auto* rule = new QWidget(this);
    rule->setObjectName(QStringLiteral("Line1"));
    rule->setAutoFillBackground(true);
    QPalette ink = rule->palette();
    ink.setColor(QPalette::Window, kPureBlack);
    rule->setPalette(ink);
    // A horizontal black rule, one pixel (kTwipsPerPixel twips) high, running from ruleLeft to
    // ruleRight at ruleTop.
    placeTwips(rule, {m_game.ruleLeft, m_game.ruleTop, m_game.ruleRight - m_game.ruleLeft, kTwipsPerPixel});
    for (const Decoration& decoration : m_game.decorations)
        makeLabel(this, QString::fromUtf8(decoration.name), {}, decoration.place, {{}, kPureBlack, kPureBlack});
    // The builders run in this order, so the score bar, metronome and labels already exist when
    // buildCommands connects the timers to them.
    buildScoreBar();
    buildButtons();
    buildPictures();
    buildNames();
    buildEndPanel();
    buildCommands();
}

DragWindow::~DragWindow() = default;

void DragWindow::buildScoreBar()
{
    const Edition e = edition();
    makeLabel(this, QStringLiteral("Label_titre_temps_restant"), kTimeHeading.text(e), m_layout.timeHeading,
              scoreStyle(m_game.headingsOnWhite));
    // The clock adds 1 to this caption on each tick, so its text counts the seconds of the game.
    m_time = makeLabel(this, QStringLiteral("Text_temps"), QStringLiteral("0"), m_layout.time, scoreStyle(false));
    makeLabel(this, QStringLiteral("Label_titre_best_score"), kBestScoreHeading.text(e), m_layout.bestHeading,
              scoreStyle(m_game.headingsOnWhite));
    // Holds the best score of the mode that setUpMode loaded; afficher_fin_du_jeu compares the
    // result with it.
    m_best = makeLabel(this, QStringLiteral("Label_best_score"), QStringLiteral("0"), m_layout.best, scoreStyle(true));
    makeLabel(this, QStringLiteral("Label7"), QStringLiteral("SCORE :"), m_layout.scoreHeading, scoreStyle(true));
    m_points = makeLabel(this, QStringLiteral("Text_points"), QStringLiteral("0"), m_layout.points, scoreStyle(true));
}

void DragWindow::buildButtons()
{
    connect(makePlayButton(this, m_layout.play), &PictureButton::clicked, this, [this] { play(); });
    connect(makeBackButton(this, m_layout.back), &PictureButton::clicked, this,
            [this] { returnToBoard(forms(), {objectName()}, false); });
    // The metronome starts on the swing side saved in DragState, which outlives the window's
    // unloading.
    m_sound = std::make_unique<SoundToggle>(this, m_layout.sound, soundSwitchTip(edition()));
    m_metronome = std::make_unique<Metronome>(this, m_layout.metronome, m_state.balancier_droite);
}

void DragWindow::buildPictures()
{
    for (const PictureDef& def : m_game.pictures) {
        // The pictures keep the platform's pointer; a click brings one to the front.
        auto* picture = new ClickLabel(this, QString::fromUtf8(def.name), QCursor());
        // With no cursor of its own, a picture shows whatever its parent shows, including the wait
        // cursor that play sets.
        picture->unsetCursor();
        picture->setFrameStyle(QFrame::Box | QFrame::Plain);
        picture->setLineWidth(1);
        QPalette p = picture->palette();
        p.setColor(QPalette::WindowText, kPureBlack);
        picture->setPalette(p);
        picture->setAlignment(Qt::AlignCenter);
        // m_game.pictureArt draws the picture's art at the size of the picture's inner area.
        picture->setPixmap(m_game.pictureArt(def.art, pictureSize(def)));
        placeTwips(picture, {def.designLeft, def.designTop, def.width, def.height});
        // Pictures stay hidden unless the table shows them at design time; a scatter with
        // showsPlaced shows the ones it placed.
        picture->setVisible(m_game.picturesShownAtDesign);
        if (def.raisedByClick)
            connect(picture, &ClickLabel::clicked, picture, &QWidget::raise);
        m_pictures.append(picture);
    }
}

void DragWindow::buildNames()
{
    const NameLook& look = m_game.nameLook;
    const QFont font = designFont(QString::fromUtf8(look.family), look.points, true);
    for (int index = 0; index < int(m_game.names.size()); ++index) {
        const NameDef& def = m_game.names[index];
        // Each label is given the index of its NameDef, and m_names keeps the same order as
        // m_game.names.
        auto* label = new NameLabel(this, QString::fromUtf8(def.name), pointer());
        label->setText(def.caption.text(edition()));
        label->setFont(font);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // A label in the system's colour keeps the palette it inherits, and so follows the system's.
        if (!def.systemInk) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, def.ink.color());
            label->setPalette(p);
        }
        // setPlace also stores the left and top as floats, which later drags and drop tests read.
        label->setPlace({def.designLeft, def.designTop, look.width, look.height});
        // Names stay hidden until showNames runs.
        label->hide();
        connect(label, &NameLabel::mouseDown, this, [this, label](QPointF at) { pressName(label, at); });
        connect(label, &NameLabel::mouseMove, this,
                [this, label](Qt::MouseButtons buttons, QPointF at) { moveName(label, buttons, at); });
        // The release passes the index rather than the label, because dropOn needs both the
        // NameDef and the label.
        connect(label, &NameLabel::mouseUp, this, [this, index] { releaseName(index); });
        m_names.append(label);
    }
}

void DragWindow::buildEndPanel()
{
    const Edition e = edition();
    m_endPanel = new QWidget(this);
    m_endPanel->setObjectName(QStringLiteral("Picture_fin_du_jeu"));
    m_endPanel->setAutoFillBackground(true);
    QPalette white = m_endPanel->palette();
    white.setColor(QPalette::Window, kPureWhite);
    m_endPanel->setPalette(white);
    placeTwips(m_endPanel, m_layout.endPanel);
    m_endPanel->hide();
    makePanelLine(m_endPanel, kEndHeadingLine, kEndOfGameHeading.text(e));
    m_scoreLine = makePanelLine(m_endPanel, kScoreLine, QString::fromLatin1(kScoreBefore) + QStringLiteral(" 550"));
    m_timeLine = makePanelLine(m_endPanel, kTimeLine,
                               kTimeBefore.text(e) + QStringLiteral(" 120") + kTimeAfter.text(e));
    makePanelLine(m_endPanel, kFinalHeadingLine, kFinalHeading.text(e));
    m_sumLine = makePanelLine(m_endPanel, kSumLine, QStringLiteral("550 - 120 ="));
    m_result = makePanelLine(m_endPanel, kResultLine, QStringLiteral("430"));
}

void DragWindow::buildCommands()
{
    // A null command name means the game has no show-names command; m_showNames then stays null,
    // and play checks for that.
    if (m_game.showNamesCommand) {
        m_showNames = addCommand(QString::fromUtf8(m_game.showNamesCommand), QString::fromUtf8(m_game.showNamesCaption));
        m_showNames->setEnabled(false);
        m_showNames->setAction([this] { showNames(); });
    }
    for (const ScatterDef& def : m_game.scatters) {
        HiddenCommand* command = addCommand(QString::fromUtf8(def.command), QString::fromUtf8(def.caption));
        command->setEnabled(false);
        // def refers into the game table, which the window holds by reference for its whole life.
        command->setAction([this, &def] { scatter(def); });
        m_scatterCommands.append(command);
    }
    for (int mode = 0; mode < int(m_game.modes.size()); ++mode) {
        const ModeDef& def = m_game.modes[mode];
        HiddenCommand* command = addCommand(QString::fromUtf8(def.command), QString::fromUtf8(def.caption));
        command->setEnabled(false);
        // A mode command's visibility is its raised flag: setUpMode makes it visible, and
        // raisedMode looks for the visible one.
        command->setVisible(false);
        command->setAction([this, mode] { setUpMode(mode); });
        m_modeCommands.append(command);
    }
    if (m_game.backCommand) {
        addCommand(QString::fromUtf8(m_game.backCommand), QString::fromUtf8(m_game.backCaption))
            ->setAction([this] { returnToBoard(forms(), {objectName()}, false); });
    }
    m_metronomeTimer = addTimer(QStringLiteral("Timer1"), m_game.metronomeMs);
    m_clock = addTimer(QStringLiteral("Timer2"), m_game.clockMs);
    connect(m_metronomeTimer, &Timer::tick, this, [this] { m_metronome->swing(); });
    // Each clock tick adds one second to the time caption.
    connect(m_clock, &Timer::tick, this, [this] { addToCaption(m_time, 1); });
}

int DragWindow::raisedMode() const
{
    // setUpMode never hides a mode command, so when several are raised the lowest index wins.
    for (int mode = 0; mode < m_modeCommands.size(); ++mode) {
        if (m_modeCommands[mode]->isVisible())
            return mode;
    }
    return -1;
}

QString DragWindow::scoreFileOf(const ModeDef& mode) const { return QString::fromUtf8(mode.scoreFile); }

// Play: a new game of the raised mode, whatever the state of the one before, which is dropped.
void DragWindow::play()
{
    m_time->setText(QStringLiteral("0"));
    m_points->setText(QStringLiteral("0"));
    // The wait cursor lasts until setUpMode or scatter calls unsetCursor.
    setCursor(Qt::WaitCursor);
    // With no mode raised, only the captions, the end panel, the show-names flag and the timers
    // are reset.
    const int mode = raisedMode();
    if (mode >= 0) {
        // Each mode names the scatter it uses, and that scatter command's action is scatter(def).
        m_scatterCommands[m_game.modes[mode].scatter]->setValue(true);
        m_modeCommands[mode]->setValue(true);
    }
    m_endPanel->hide();
    if (m_showNames)
        m_showNames->setValue(true);
    m_metronomeTimer->setEnabled(true);
    m_clock->setEnabled(true);
}

void DragWindow::setUpMode(int mode)
{
    const ModeDef& def = m_game.modes[mode];
    // The best score comes from the mode's records file, or kDefaultBestScore when the file has
    // none.
    m_best->setText(QString::number(forms().records().lire_nombre(scoreFileOf(def), kDefaultBestScore)));
    if (def.setsVisibility)
        showOnlyModeItems(def);
    // The homes are placed whether or not this mode changes what is visible.
    placeHomes(def);
    m_modeCommands[mode]->setVisible(true);
    if (def.setsVisibility)
        unsetCursor();
}

void DragWindow::showOnlyModeItems(const ModeDef& mode)
{
    // The sets gather each home name's index and each of its non-negative targets, so a picture is
    // shown when any name of the mode points to it.
    QSet<int> names;
    QSet<int> pictures;
    for (const Home& home : mode.homes) {
        names.insert(home.name);
        for (int target : m_game.names[home.name].targets) {
            if (target >= 0)
                pictures.insert(target);
        }
    }
    // Every picture and every name outside the mode is hidden.
    for (int index = 0; index < m_pictures.size(); ++index)
        m_pictures[index]->setVisible(pictures.contains(index));
    for (int index = 0; index < m_names.size(); ++index)
        m_names[index]->setVisible(names.contains(index));
}

// Every Left first, then every Top, as the set-ups and re-layouts write them. Names already
// matched move too and stay hidden.
void DragWindow::placeHomes(const ModeDef& mode)
{
    // Each setLeft and setTop call moves the label at once, so every label moves twice, first
    // across and then down.
    for (const Home& home : mode.homes)
        m_names[home.name]->setLeft(float(home.left));
    for (const Home& home : mode.homes)
        m_names[home.name]->setTop(float(home.top));
}

void DragWindow::scatter(const ScatterDef& def)
{
    Random& random = forms().random();
    // Both draws use the one shared Random, so each picture's place depends on the order of the
    // draws.
    const auto drawLeft = [&](int index) { setLeftTwips(m_pictures[index], random.draw(def.leftRange, def.leftLeast)); };
    const auto drawTop = [&](int index) { setTopTwips(m_pictures[index], random.draw(def.topRange, def.topLeast)); };
    // With leftsFirst, all lefts are drawn before any top; otherwise each picture draws its left
    // and then its top.
    if (def.leftsFirst) {
        for (int index : def.pictures)
            drawLeft(index);
        for (int index : def.pictures)
            drawTop(index);
    } else {
        for (int index : def.pictures) {
            drawLeft(index);
            drawTop(index);
        }
    }
    if (def.showsPlaced) {
        for (int index : def.pictures)
            m_pictures[index]->show();
        unsetCursor();
    }
}

// Every name shows, in table order; those of a mode not in play stay at their design places,
// out of sight.
void DragWindow::showNames()
{
    for (NameLabel* label : std::as_const(m_names))
        label->show();
}

void DragWindow::pressName(NameLabel* label, QPointF at)
{
    label->raise();
    // The grab point is the pointer's position inside the label in twips, rounded and kept in 16
    // bits; moveName measures from it.
    m_state.depart_x = grabPoint(at.x());
    m_state.depart_y = grabPoint(at.y());
}

void DragWindow::moveName(NameLabel* label, Qt::MouseButtons buttons, QPointF at)
{
    // Only the left button alone drags; no bounds, so a name may leave the window.
    if (buttons != Qt::LeftButton)
        return;
    // Example: top 1000, grab y 120, pointer now at y 150 in the label gives a new top of 1030.
    // The top is set before the left.
    label->setTop(float(double(label->top()) + at.y() - m_state.depart_y));
    label->setLeft(float(double(label->left()) + at.x() - m_state.depart_x));
}

void DragWindow::releaseName(int index)
{
    // A wrong drop costs points and sends names home; either way the end of the game is checked
    // after every release.
    if (!dropOn(index))
        mauvaise_reponse();
    verifier_fin_du_jeu();
}

// `zone_depot`: the name's pictures in their order, each only while it is shown.
bool DragWindow::dropOn(int index)
{
    const NameDef& def = m_game.names[index];
    NameLabel* label = m_names[index];
    for (int target : def.targets) {
        // Negative targets are skipped, and so are pictures that ownVisible reports hidden, such
        // as those already matched.
        if (target < 0 || !ownVisible(m_pictures[target]))
            continue;
        QLabel* picture = m_pictures[target];
        // Example with zone {-600, 600, -100, 1000} and a picture at Left 5000, Top 2000: the
        // name's left must lie strictly between 4400 and 5600, and its top strictly between 1900
        // and 3000. The first target that fits wins.
        if (zone_depot(label->left(), label->top(), leftTwips(picture), topTwips(picture), def.zone)) {
            label->hide();
            picture->hide();
            bonne_reponse();
            return true;
        }
    }
    return false;
}

void DragWindow::bonne_reponse()
{
    addToCaption(m_points, kRightPoints);
    m_sound->play(SoundNumber::son_bonne_reponse);
}

void DragWindow::mauvaise_reponse()
{
    // The wrong-answer points come from kWrongPoints; the names of the raised mode then go back to
    // their homes.
    addToCaption(m_points, kWrongPoints);
    const int mode = raisedMode();
    if (mode >= 0)
        placeHomes(m_game.modes[mode]);
}

void DragWindow::verifier_fin_du_jeu()
{
    // One picture still shown is enough to keep the game going.
    for (QLabel* picture : std::as_const(m_pictures)) {
        if (ownVisible(picture))
            return;
    }
    afficher_fin_du_jeu();
}

void DragWindow::afficher_fin_du_jeu()
{
    const Edition e = edition();
    m_endPanel->show();
    m_endPanel->raise();
    // The panel's texts are copied from the captions as they read when the game ends.
    const QString points = m_points->text();
    const QString seconds = m_time->text();
    m_scoreLine->setText(QString::fromLatin1(kScoreBefore) + points);
    m_timeLine->setText(kTimeBefore.text(e) + seconds + kTimeAfter.text(e));
    m_sumLine->setText(points + QStringLiteral("-") + seconds + QStringLiteral("="));
    // Example: 550 points and 120 seconds give 430, computed from each caption's leading number.
    m_result->setText(QString::number(leadingCaptionNumber(m_points) - leadingCaptionNumber(m_time)));
    // Both timers stop, so the seconds and the metronome stay frozen on the panel.
    m_metronomeTimer->setEnabled(false);
    m_clock->setEnabled(false);
    // A tie is no new best. The high-score display keeps the old best until the next Play.
    if (leadingCaptionNumber(m_best) >= leadingCaptionNumber(m_result))
        return;
    m_sound->play(SoundNumber::son_victoire);
    const int mode = raisedMode();
    if (mode >= 0)
        forms().records().writeIfHigher(scoreFileOf(m_game.modes[mode]), leadingCaptionNumber(m_result));
}

} // namespace kz::drag
