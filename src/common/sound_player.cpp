#include "common/sound_player.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include "common/held_messages.h"
#include "common/note_sounds.h"
#include "common/problem_report.h"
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
    // At the end of the run: the thread ends once its probe has, and takes the effects with it.
    m_thread.quit();
    m_thread.wait();
}

void SoundPlayer::load(const QList<int>& numbers)
{
    if (m_bank)
        return;
    m_output = Output::Probing;
    m_bank = new SoundBank;
    m_thread.setObjectName(QStringLiteral("Kadenzola sound"));
    // The effects belong to the sound thread: they are deleted there, as it finishes.
    QObject::connect(&m_thread, &QThread::finished, [bank = m_bank] { delete bank; });
    m_bank->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(m_bank, [this, numbers] { openOutput(numbers); }, Qt::QueuedConnection);
}

void SoundPlayer::openOutput(const QList<int>& numbers)
{
    QString reason;
    if (!findAudioOutput(&reason)) {
        reportProblem(QStringLiteral("no audio output%1; the program runs silent")
                          .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
        m_output = Output::Silent;
        return;
    }
    m_bank->load(numbers);
    m_output = Output::Ready;
}

// Before the output is ready the bank has no effects and plays nothing.
void SoundPlayer::play(int number)
{
    if (m_bank && m_output != Output::Silent)
        QMetaObject::invokeMethod(m_bank, [bank = m_bank, number] { bank->play(number); }, Qt::QueuedConnection);
}

} // namespace kz
