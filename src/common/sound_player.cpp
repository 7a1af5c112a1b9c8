#include "common/sound_player.h"

#include <QCoreApplication>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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

// What the UI thread and the sound thread share: the numbers posted, the output's state, and
// whether the thread has been asked to end and has ended.
struct SoundPlayer::Shared {
    std::atomic<Output> output = Output::NotAsked;
    std::mutex mutex;
    std::condition_variable posted;
    std::condition_variable ended;
    std::deque<int> numbers; // guarded by mutex, as are the flags below
    bool quitting = false;
    bool hasEnded = false;

    // Blocks until there is something to play, the thread is to end or `patience` has passed;
    // false once the thread is to end.
    bool takePosted(std::deque<int>* taken, std::chrono::milliseconds patience)
    {
        std::unique_lock lock(mutex);
        posted.wait_for(lock, patience, [this] { return quitting || !numbers.empty(); });
        taken->swap(numbers);
        numbers.clear();
        return !quitting;
    }
    bool isQuitting()
    {
        std::lock_guard lock(mutex);
        return quitting;
    }
    bool endedYet()
    {
        std::lock_guard lock(mutex);
        return hasEnded;
    }
    void markEnded()
    {
        std::lock_guard lock(mutex);
        hasEnded = true;
        ended.notify_all();
    }
};

SoundPlayer::SoundPlayer() : m_shared(std::make_shared<Shared>()) {}

SoundPlayer::~SoundPlayer() { shutDown(); }

void SoundPlayer::load(const QList<int>& numbers, const QString& programName)
{
    if (m_thread.joinable() || m_shared->output != Output::NotAsked)
        return;
    m_shared->output = Output::Probing;
    const QString name = programName.isEmpty() ? QCoreApplication::applicationName() : programName;
    m_thread = std::thread(&SoundPlayer::runSoundThread, m_shared, numbers, name);
}

void SoundPlayer::play(int number)
{
    if (m_shared->output != Output::Ready)
        return;
    std::lock_guard lock(m_shared->mutex);
    m_shared->numbers.push_back(number);
    m_shared->posted.notify_one();
}

SoundPlayer::Output SoundPlayer::output() const { return m_shared->output; }

bool SoundPlayer::shutDown(std::chrono::milliseconds patience)
{
    if (!m_thread.joinable())
        return m_shared->output == Output::NotAsked || m_shared->endedYet();
    bool ended = false;
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->quitting = true;
        m_shared->posted.notify_one();
        ended = m_shared->ended.wait_for(lock, patience, [this] { return m_shared->hasEnded; });
    }
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
    return ended;
}

namespace {

// How often the sound thread looks whether the output went away, and then whether it is back.
constexpr std::chrono::seconds kLookAgain(1);

// Brings a lost output back; says once that it went, and nothing more while it stays away.
bool bringBack(SoundBank& bank, bool* toldLost)
{
    QString reason;
    if (bank.reopen(&reason)) {
        *toldLost = false;
        return true;
    }
    if (!*toldLost)
        reportProblem(QStringLiteral("the audio output went away (%1); the program runs silent until it is back").arg(reason));
    *toldLost = true;
    return false;
}

} // namespace

void SoundPlayer::runSoundThread(std::shared_ptr<Shared> shared, QList<int> numbers, QString programName)
{
    QString reason;
    std::unique_ptr<SoundBank> bank = SoundBank::open(numbers, programName, &reason);
    if (bank) {
        shared->output = Output::Ready;
        bool toldLost = false;
        for (std::deque<int> taken; shared->takePosted(&taken, kLookAgain);) {
            if (bank->outputLost() && !bringBack(*bank, &toldLost))
                continue; // what was asked meanwhile is over
            for (int number : taken)
                bank->play(number);
        }
        bank.reset();
    } else {
        shared->output = Output::Silent;
        // A player already gone asked for no more sound: nothing to tell.
        if (!shared->isQuitting())
            reportProblem(QStringLiteral("no audio output%1; the program runs silent")
                              .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
    }
    shared->markEnded();
}

} // namespace kz
