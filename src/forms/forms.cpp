/*
 * Owns the windows by name. Get creates a missing window with its registered factory, records it,
 * then runs its load; show and hide go through it, and unload forgets it. Loaded windows are held
 * by QPointer, so one deleted elsewhere reads as null.
 */
#include "forms/forms.h"

#include "forms/form.h"
#include "forms/platform.h"

namespace kz {

Forms::Forms(Edition edition, Clock& clock, Random& random, Sound& sound, Records& records)
    : m_edition(edition), m_clock(clock), m_random(random), m_sound(sound), m_records(records),
      m_pointer(makeCustomPointer())
{
}

Forms::~Forms()
{
    // Timers are detached before each remaining window is deleted at once.
    for (const QPointer<Form>& form : std::as_const(m_loaded)) {
        if (form) {
            form->detachTimers();
            delete form.data();
        }
    }
}

void Forms::registerForm(const QString& name, Factory factory) { m_factories.insert(name, std::move(factory)); }

QStringList Forms::registeredNames() const
{
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

Form* Forms::loaded(const QString& name) const
{
    const auto it = m_loaded.constFind(name);
    return it == m_loaded.constEnd() ? nullptr : it->data();
}

Form* Forms::get(const QString& name)
{
    if (Form* form = loaded(name))
        return form;
    const auto factory = m_factories.constFind(name);
    if (factory == m_factories.constEnd())
        return nullptr;
    Form* form = (*factory)(*this);
    // Recorded before runLoad, so a load that touches this window by name gets it rather than a
    // second copy.
    m_loaded.insert(name, form);
    form->runLoad();
    return form;
}

void Forms::show(const QString& name)
{
    if (Form* form = get(name)) {
        // A window hidden while minimised would come back minimised, and a window manager without
        // a taskbar would then leave nothing of the program on screen.
        form->setWindowState(form->windowState() & ~Qt::WindowMinimized);
        form->show();
        form->raise();
        form->activateWindow();
    }
}

void Forms::hide(const QString& name)
{
    if (Form* form = loaded(name))
        form->hide();
}

void Forms::unload(const QString& name)
{
    Form* form = loaded(name);
    // Removed even when its window is already gone, so the next get builds a new one.
    m_loaded.remove(name);
    if (!form)
        return;
    form->detachTimers();
    form->hide();
    form->deleteLater();
}

} // namespace kz
