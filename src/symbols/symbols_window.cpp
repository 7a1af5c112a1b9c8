#include "symbols/symbols_window.h"

#include <QLabel>

#include "common/game_controls.h"
#include "common/window_names.h"
#include "forms/hidden_command.h"
#include "keysig/drag_artwork.h"
#include "keysig/name_label.h"
#include "symbols/symbols_game.h"

namespace kz::symbols {

SymbolsWindow::SymbolsWindow(Forms& forms) : DragWindow(forms, symbolsGame(forms.edition()))
{
    // A second background lies under the first, as designed, and the decoration lines under both:
    // drawn over the background they would strike through the names standing at home.
    const TwipsRect background = game().background;
    makeImage(this, QStringLiteral("Image1"), background, drag::dragBackground(pixelSize(background)))->lower();
    for (const drag::Decoration& decoration : game().decorations)
        control<QWidget>(QString::fromUtf8(decoration.name))->lower();
    if (edition() == Edition::English) {
        addNamingButton(Naming::American, "Command_americain", "americain");
        addNamingButton(Naming::British, "Command_anglais", "anglais");
    }
}

void SymbolsWindow::addNamingButton(Naming naming, const char* command, const char* caption)
{
    HiddenCommand* button = addCommand(QString::fromLatin1(command), QString::fromLatin1(caption));
    button->setEnabled(false);
    button->setVisible(false);
    button->setAction([this, naming, button] {
        nameInEnglish(naming);
        button->setVisible(true);
    });
    if (naming == Naming::American)
        m_american = button;
}

// The English window names at load the signs that have one English name; notes and rests wait for
// a naming button.
void SymbolsWindow::load()
{
    if (edition() != Edition::English)
        return;
    const std::span<const Symbol> symbols = symbolsOf(edition());
    for (int index = 0; index < int(symbols.size()); ++index) {
        if (!symbols[index].american)
            name(index)->setText(QString::fromUtf8(symbols[index].british));
    }
}

void SymbolsWindow::nameInEnglish(Naming naming)
{
    const std::span<const Symbol> symbols = symbolsOf(edition());
    for (int index = 0; index < int(symbols.size()); ++index) {
        if (symbols[index].american)
            name(index)->setText(QString::fromUtf8(symbols[index].englishName(naming)));
    }
}

bool SymbolsWindow::americanNames() const { return m_american && m_american->isVisible(); }

// American names keep best scores of their own where the category has them.
QString SymbolsWindow::scoreFileOf(const drag::ModeDef& mode) const
{
    const CategoryDef& category = categories()[&mode - game().modes.data()];
    if (americanNames() && category.americanScoreFile)
        return QString::fromLatin1(category.americanScoreFile);
    return DragWindow::scoreFileOf(mode);
}

void registerSymbolsGame(Forms& forms)
{
    forms.registerForm(QString::fromLatin1(window::kSymbols), [](Forms& f) { return new SymbolsWindow(f); });
}

} // namespace kz::symbols
