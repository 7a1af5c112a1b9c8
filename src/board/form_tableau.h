#pragma once

#include "forms/form.h"

namespace kz {

// The main board: the window every learner sees first.
class Form_tableau : public Form {
    Q_OBJECT
public:
    explicit Form_tableau(Forms& forms);

    // Ends the program: unloads every window, shows the taskbar, quits.
    void shutDown();

protected:
    void closeRequested() override;
};

void registerBoard(Forms& forms);

} // namespace kz
