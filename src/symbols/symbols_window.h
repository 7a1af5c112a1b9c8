#pragma once

#include "keysig/drag_window.h"
#include "symbols/symbol_table.h"

namespace kz::symbols {

// `Form_signes_notation`: the drag engine on the symbols table. The learner drags each sign's name
// onto its picture, in the category the board raised. The English window names notes and rests
// in British or American English, as the board chose through its naming buttons, and keeps the
// American names' best scores apart.
class SymbolsWindow : public drag::DragWindow {
    Q_OBJECT
public:
    explicit SymbolsWindow(Forms& forms);

protected:
    void load() override;
    QString scoreFileOf(const drag::ModeDef& mode) const override;

private:
    void addNamingButton(Naming naming, const char* command, const char* caption);
    void nameInEnglish(Naming naming);
    bool americanNames() const;

    HiddenCommand* m_american = nullptr; // Command_americain
};

} // namespace kz::symbols
