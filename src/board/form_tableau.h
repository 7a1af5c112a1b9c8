#pragma once

#include <QHash>
#include <QPixmap>

#include "forms/form.h"

namespace kz {

class HiddenCommand;

// The main board: the window every learner sees first. Its picture buttons switch between the
// home panel and one panel per game, its entries launch the games, and it is the only way out.
class Form_tableau : public Form {
    Q_OBJECT
public:
    explicit Form_tableau(Forms& forms);

    // Ends the program: unloads every window, the board last, shows the taskbar and quits.
    void shutDown();

    // A picture button's spare picture (`Image_cle_sola`, `Image_cle_solb`, ...); they are kept by
    // the window and never shown themselves.
    QPixmap sparePicture(const QString& name) const { return m_spares.value(name); }

protected:
    void load() override;
    void closeRequested() override;

private:
    void buildPanels();
    void buildTexts();
    void buildButtons();
    void showPanel(const QString& panel);
    void launch(const QString& entry);

    HiddenCommand* m_refresh = nullptr;
    QHash<QString, QPixmap> m_spares;
    bool m_shuttingDown = false;
};

void registerBoard(Forms& forms);

} // namespace kz
