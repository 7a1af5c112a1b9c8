/*
 * Holds an optional action that run() calls; setValue(true) runs it, false does nothing, and an
 * empty action makes both no-ops.
 */
#include "forms/hidden_command.h"

namespace kz {

HiddenCommand::HiddenCommand(QObject* parent, const QString& name, const QString& caption,
                             std::function<void()> action)
    : QObject(parent), m_action(std::move(action)), m_caption(caption)
{
    setObjectName(name);
}

void HiddenCommand::setValue(bool value)
{
    if (value)
        run();
}

void HiddenCommand::run()
{
    if (m_action)
        m_action();
}

} // namespace kz
