#include "forms/form.h"

#include <QCloseEvent>

#include "forms/forms.h"
#include "forms/geometry.h"
#include "forms/hidden_command.h"
#include "forms/platform.h"
#include "forms/timer.h"

namespace kz {

Form::Form(Forms& forms, const QString& name, int widthTwips, int heightTwips) : m_forms(forms)
{
    setObjectName(name);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
    // Only the board names itself. An empty title would not stay empty on screen: Qt hands the
    // application's name instead, and some window managers a placeholder, so the bar gets a blank.
    setWindowTitle(QStringLiteral(" "));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

Edition Form::edition() const { return m_forms.edition(); }

const QCursor& Form::pointer() const { return m_forms.pointer(); }

void Form::runLoad()
{
    centrer_fenetre(this);
    if (!m_keepsCloseBox)
        retirer_fermer(this);
    load();
}

void Form::detachTimers()
{
    for (Timer* timer : findChildren<Timer*>())
        timer->detach();
}

Timer* Form::addTimer(const QString& name, int intervalMs)
{
    auto* timer = new Timer(this, m_forms.clock(), name);
    timer->setInterval(intervalMs);
    return timer;
}

HiddenCommand* Form::addCommand(const QString& name, const QString& caption)
{
    return new HiddenCommand(this, name, caption);
}

void Form::closeEvent(QCloseEvent* event)
{
    // Windows without a close box are left through their own buttons only.
    event->ignore();
    if (m_keepsCloseBox)
        closeRequested();
}

} // namespace kz
