#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace kz {

// Holds back every line logged while it lives, from any thread, and keeps them; the log goes back
// to its previous handler afterwards. Holds nest: the innermost one gets the lines.
class HeldMessages {
public:
    HeldMessages();
    ~HeldMessages();
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    QStringList lines() const;

private:
    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& message);

    HeldMessages* m_outer = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

} // namespace kz
