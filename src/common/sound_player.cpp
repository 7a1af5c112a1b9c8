#include "common/sound_player.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include "common/held_messages.h"
#include "common/note_sounds.h"
#include "common/sound_bank.h"

namespace kz {

QList<int> programSoundNumbers()
{
    QList<int> numbers{SoundNumber::son_victoire, SoundNumber::son_bonne_reponse, SoundNumber::son_erreur};
    for (const NoteSound& note : noteSounds)
        numbers.append(note.number);
    return numbers;
}

QString soundResource(int number) { return QStringLiteral(":/sounds/%1.wav").arg(number); }

bool findAudioOutput(QString* reason)
{
    HeldMessages held;
    const bool found = !QMediaDevices::defaultAudioOutput().isNull();
    if (reason)
        *reason = held.lines().join(QStringLiteral("; "));
    return found;
}

SoundPlayer::~SoundPlayer()
{
    if (!m_bank)
        return;
    // The effects belong to the sound thread: delete them there, then end it.
    QMetaObject::invokeMethod(m_bank, [bank = m_bank] { delete bank; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void SoundPlayer::load(const QList<int>& numbers)
{
    if (m_loaded)
        return;
    m_loaded = true;
    QString reason;
    if (!findAudioOutput(&reason)) {
        qWarning("Kadenzola: no audio output%s; the program runs silent",
                 reason.isEmpty() ? "" : qPrintable(QStringLiteral(" (%1)").arg(reason)));
        return;
    }
    m_thread.setObjectName(QStringLiteral("Kadenzola sound"));
    m_thread.start();
    m_bank = new SoundBank;
    m_bank->moveToThread(&m_thread);
    QMetaObject::invokeMethod(m_bank, [bank = m_bank, numbers] { bank->load(numbers); }, Qt::QueuedConnection);
}

void SoundPlayer::play(int number)
{
    if (m_bank)
        QMetaObject::invokeMethod(m_bank, [bank = m_bank, number] { bank->play(number); }, Qt::QueuedConnection);
}

} // namespace kz
