#include "common/held_messages.h"

#include <QMutexLocker>
#include <atomic>

namespace kz {

namespace {
// The hold that receives the lines; the message handler is a plain function and can reach no other.
std::atomic<HeldMessages*> activeHold = nullptr;
} // namespace

HeldMessages::HeldMessages() : m_outer(activeHold.exchange(this)), m_previous(qInstallMessageHandler(&HeldMessages::hold))
{
}

HeldMessages::~HeldMessages()
{
    qInstallMessageHandler(m_previous);
    activeHold = m_outer;
}

QStringList HeldMessages::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

void HeldMessages::hold(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (HeldMessages* held = activeHold.load()) {
        QMutexLocker lock(&held->m_mutex);
        held->m_lines.append(message);
    }
}

} // namespace kz
