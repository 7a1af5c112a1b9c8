#include "board/form_tableau.h"

#include <QCoreApplication>

#include "editions/program.h"
#include "forms/forms.h"

namespace kz {

Form_tableau::Form_tableau(Forms& forms) : Form(forms, QStringLiteral("Form_tableau"), 12000, 9000)
{
    setKeepsCloseBox(true);
    setWindowTitle(QString::fromUtf8(editionTitle(edition())));
}

void Form_tableau::closeRequested() { shutDown(); }

void Form_tableau::shutDown()
{
    forms().unload(objectName());
    forms().showTaskbar();
    QCoreApplication::quit();
}

void registerBoard(Forms& forms)
{
    forms.registerForm(QStringLiteral("Form_tableau"), [](Forms& f) { return new Form_tableau(f); });
}

} // namespace kz
