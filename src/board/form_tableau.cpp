/*
 * Builds the main board window from the layout tables and carries out its three behaviours:
 * switching panels, launching games and ending the program. The constructor lays down the
 * background, then the panels, texts and buttons in that order, and adds the hidden refresh
 * command last. A picture button shows its panel and, for the clef panels, sets the refresh
 * command's value. A clicked entry passes its object name to launchGame, and the board hides only
 * if a game was started. The close box and the exit button both go through shutDown, which runs at
 * most once.
 */
#include "board/form_tableau.h"

#include <QCoreApplication>
#include <QLabel>

#include "board/board_art.h"
#include "board/board_layout.h"
#include "board/launchers.h"
#include "board/level_refresh.h"
#include "common/artwork.h"
#include "common/game_controls.h"
#include "common/program_identity.h"
#include "common/window_names.h"
#include "forms/click_label.h"
#include "forms/forms.h"
#include "forms/geometry.h"
#include "forms/hidden_command.h"
#include "forms/picture_button.h"
#include "forms/platform.h"

namespace kz {
namespace {

using namespace board;

// The windows the shut-down unloads, in its order; the board itself comes last.
constexpr const char* kUnloadOrder[] = {
    window::kTrebleGame,      window::kTrebleWon,      window::kTrebleLost,
    window::kBassGame,        window::kBassWon,        window::kBassLost,
    window::kGrandStaffGame,  window::kGrandStaffWon,  window::kGrandStaffLost,
    window::kSymbols,         window::kKeySignatures,  window::kBoard,
};

// Entry roles get a ClickLabel, given the pointer cursor and coloured through setTextColor; other
// roles get a plain QLabel coloured through its palette's WindowText. Font, underline, alignment
// and wrapping then follow the role's style, and the label is placed at this edition's twips
// rectangle inside the given panel. The caller must already have checked that this edition's
// caption is not null.
QLabel* makeText(QWidget* panel, const BoardText& text, Edition edition, const QCursor& pointer)
{
    const PlacedCaption& own = text.in(edition);
    const QString name = QString::fromLatin1(text.name);
    QLabel* label = nullptr;
    if (text.role == TextRole::Entry) {
        auto* entry = new ClickLabel(panel, name, pointer);
        entry->setTextColor(styleOf(text.role).colour);
        label = entry;
    } else {
        label = new QLabel(panel);
        label->setObjectName(name);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, styleOf(text.role).colour);
        label->setPalette(palette);
    }
    const TextStyle& style = styleOf(text.role);
    QFont font = designFont(QStringLiteral("Verdana"), style.points, true);
    font.setUnderline(style.underline);
    label->setFont(font);
    label->setAlignment((style.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    // A label with room for two lines wraps a long caption; a one-line label keeps its line whole.
    label->setWordWrap(twipsToPixels(own.place.height) >= 2 * label->fontMetrics().lineSpacing());
    // Captions are UTF-8 because of the French accents, while object names are plain ASCII and are
    // read as Latin-1.
    label->setText(QString::fromUtf8(own.caption));
    placeTwips(label, own.place);
    return label;
}

} // namespace

Form_tableau::Form_tableau(Forms& forms) : Form(forms, QString::fromLatin1(window::kBoard), kBoardWidth, kBoardHeight)
{
    setKeepsCloseBox(true);
    // CustomizeWindowHint keeps only the listed hints, so the title bar has minimize and close
    // buttons but no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8(editionTitle(edition())));
    setWindowIcon(programIcon());

    // The background is created before the panels, so the panels are stacked above it within the
    // window.
    makeImage(this, QString::fromLatin1(kBackgroundName), kBackgroundPlace,
              backgroundPicture(pixelSize(kBackgroundPlace)));

    // Panels must exist before texts, because buildTexts finds each label's parent panel by its
    // object name.
    buildPanels();
    buildTexts();
    buildButtons();

    // The command's action runs refreshLevels on this board; load() and the three clef buttons are
    // what set its value here.
    m_refresh = addCommand(QString::fromLatin1(window::kBoardRefresh));
    m_refresh->setEnabled(false);
    m_refresh->setAction([this] { refreshLevels(*this); });
}

void Form_tableau::buildPanels()
{
    for (const char* name : kPanels) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QString::fromLatin1(name));
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, Qt::black);
        panel->setPalette(palette);
        placeTwips(panel, kPanelPlace);
        // All six panels share kPanelPlace and a black fill, and only the home panel starts
        // visible, which is the same one-visible rule that showPanel keeps.
        panel->setVisible(QLatin1String(name) == QLatin1String(kHomePanel));
    }
    makeImage(control<QWidget>(QString::fromLatin1(kHomePanel)), QString::fromLatin1(kMetronomeName),
              kMetronomePlace, artwork::metronome(artwork::Swing::Still, pixelSize(kMetronomePlace)));
}

void Form_tableau::buildTexts()
{
    for (const BoardText& text : boardTexts()) {
        // A null caption means this edition has no such control, so no label is made; in French
        // this drops the three American entries.
        if (!text.in(edition()).caption)
            continue;
        QLabel* label = makeText(control<QWidget>(QString::fromLatin1(text.panel)), text, edition(), pointer());
        if (auto* entry = qobject_cast<ClickLabel*>(label)) {
            // The name is captured by value, so the click launches with exactly the string that
            // launcherOf compares.
            connect(entry, &ClickLabel::clicked, this, [this, name = entry->objectName()] { launch(name); });
        }
    }
}

void Form_tableau::buildButtons()
{
    for (const BoardButton& def : boardButtons()) {
        const QString name = QString::fromLatin1(def.name);
        const QSize size = pixelSize({0, 0, kButtonWidth, kButtonHeight});
        const QPixmap normal = buttonPicture(def.picture, false, size);
        const QPixmap pressed = buttonPicture(def.picture, true, size);
        // Both looks are kept under the button's name plus 'a' (normal) and 'b' (pressed), so
        // sparePicture can return them later.
        m_spares.insert(name + QLatin1Char('a'), normal);
        m_spares.insert(name + QLatin1Char('b'), pressed);

        const QString tip = QString::fromUtf8(byEdition(edition(), def.englishTip, def.frenchTip));
        auto* button =
            makePictureButton(this, name, {def.left, kButtonTop, kButtonWidth, kButtonHeight}, normal, pressed, tip);
        if (def.panel) {
            // def is copied into the lambda; its strings point into the static table, so they
            // remain valid for every later click.
            connect(button, &PictureButton::clicked, this, [this, def] {
                showPanel(QString::fromLatin1(def.panel));
                if (def.refreshesLevels)
                    m_refresh->setValue(true);
            });
        } else {
            connect(button, &PictureButton::clicked, this, &Form_tableau::shutDown);
        }
    }
}

void Form_tableau::load() { m_refresh->setValue(true); }

// Exactly the panel whose name matches stays visible; a name outside kPanels would hide all six.
void Form_tableau::showPanel(const QString& panel)
{
    for (const char* name : kPanels)
        control<QWidget>(QString::fromLatin1(name))->setVisible(panel == QLatin1String(name));
}

// launchGame returns false when the entry has no launcher or its window is not registered, and in
// that case the board stays shown.
void Form_tableau::launch(const QString& entry)
{
    if (launchGame(forms(), entry))
        hide();
}

void Form_tableau::closeRequested() { shutDown(); }

void Form_tableau::shutDown()
{
    // The board's own unload comes while it is already closing: the shut-down runs once.
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    // Each game window is unloaded together with its won and lost windows, and the board itself
    // goes last, after which quit ends the event loop.
    for (const char* name : kUnloadOrder)
        forms().unload(QString::fromLatin1(name));
    forms().showTaskbar();
    QCoreApplication::quit();
}

void registerBoard(Forms& forms)
{
    // The factory builds a fresh board from the Forms it is handed, keyed by the board's window
    // name.
    forms.registerForm(QString::fromLatin1(window::kBoard), [](Forms& f) { return new Form_tableau(f); });
}

} // namespace kz
