#include "sound/sound_player.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <stop_token>

#include "forms/problem_report.h"
#include "sound/sound_bank.h"
#include "sound/sound_output.h"

namespace kz {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

constexpr milliseconds kWatch(1000);    // while open: how often to look whether it went away
constexpr milliseconds kLookAgain(2000); // while there is none: how often to look for one
constexpr milliseconds kRestAfter(5000); // nothing asked for this long, and the output rests

} // namespace

// What the UI thread and the sound thread share: the last sound posted, the output's state, and
// whether the thread has been asked to end and has ended.
struct SoundPlayer::Shared {
    std::atomic<Output> output = Output::NotAsked;
    std::mutex mutex;
    std::condition_variable posted;
    std::condition_variable ended;
    // Asked for as the thread is to end: it ends a wait on the sound server at once.
    std::stop_source stop;
    // Guarded by mutex, as are the flags below. Only the last sound counts: each cuts the one before.
    std::optional<int> number;
    SteadyClock::time_point postedAt;
    bool quitting = false;
    bool hasEnded = false;

    void post(int sound)
    {
        std::lock_guard lock(mutex);
        number = sound;
        postedAt = SteadyClock::now();
        posted.notify_one();
    }
    // Blocks until a sound is posted, the thread is to end or `patience` has passed (no limit
    // without one); the sound and when it was posted, unless it waited too long to play. False
    // once the thread is to end.
    bool take(std::optional<int>* sound, SteadyClock::time_point* askedAt, std::optional<milliseconds> patience)
    {
        std::unique_lock lock(mutex);
        const auto due = [this] { return quitting || number.has_value(); };
        if (patience)
            posted.wait_for(lock, *patience, due);
        else
            posted.wait(lock, due);
        *sound = number && SteadyClock::now() - postedAt <= kLatestStart ? number : std::nullopt;
        *askedAt = postedAt;
        number.reset();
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

namespace {

// The sound thread's work: it keeps the output open while sounds are asked for, lets it rest when
// none are, and looks for it again while there is none.
class SoundLoop {
public:
    SoundLoop(SoundPlayer::Shared& shared, const QList<int>& numbers, const QString& programName)
        : m_shared(shared), m_bank(SoundBank::load(numbers)), m_output(programName)
    {
    }

    void run()
    {
        lookForOutput();
        SteadyClock::time_point askedAt;
        for (std::optional<int> number; m_shared.take(&number, &askedAt, patience());) {
            if (state() == SoundPlayer::Output::Ready && m_output.isLost()) {
                // A stream woken from its rest and lost before it asked for a sample went while it
                // rested, whatever the click found: it is looked for as one lost at rest is.
                if (m_wokenAt && !m_output.hasAskedSince(*m_wokenAt))
                    setState(SoundPlayer::Output::Resting);
                m_output.close();
                lookForOutput();
            } else if (state() != SoundPlayer::Output::Ready && (number || lookAgainIsDue())) {
                lookForOutput();
            }
            if (state() != SoundPlayer::Output::Ready)
                continue; // what was asked meanwhile is over
            tellWhetherHeld();
            // The output drops what a sound server held up past its time.
            if (number) {
                m_output.play(m_bank.find(*number), askedAt);
                m_lastAsked = SteadyClock::now();
            } else if (!m_output.isSounding() && SteadyClock::now() - m_lastAsked >= kRestAfter) {
                m_output.rest();
                setState(SoundPlayer::Output::Resting);
            }
        }
    }

private:
    SoundPlayer::Output state() const { return m_shared.output; }
    void setState(SoundPlayer::Output output) { m_shared.output = output; }

    // How long to wait for a sound before looking at the output again: while it rests, nothing
    // needs looking at, and the thread sleeps until a sound is asked for.
    std::optional<milliseconds> patience() const
    {
        switch (state()) {
        case SoundPlayer::Output::Ready:
            // While a sound plays, the thread looks again as soon as a silent server would count
            // as hung, so a hang is said when it is one, not up to a watch later. A hang once said
            // is only watched for its end: a server that hangs for minutes keeps no processor awake.
            if (m_output.isSounding() && !m_heldSince) {
                const auto held = std::chrono::ceil<milliseconds>(m_output.heldFrom() - SteadyClock::now());
                return std::clamp(held, milliseconds(1), kWatch);
            }
            return kWatch;
        case SoundPlayer::Output::Resting:
            return std::nullopt;
        default:
            return kLookAgain;
        }
    }
    bool lookAgainIsDue() const { return SteadyClock::now() - m_lastLook >= kLookAgain; }

    // Opens the output. When there is none, says so once, and nothing more while it stays away;
    // an output other than the sound server's is named once as it is taken.
    void lookForOutput()
    {
        m_lastLook = SteadyClock::now();
        QString reason;
        if (m_output.open(&reason, m_shared.stop.get_token())) {
            m_wokenAt = state() == SoundPlayer::Output::Resting ? std::optional(SteadyClock::now()) : std::nullopt;
            setState(SoundPlayer::Output::Ready);
            m_lastAsked = SteadyClock::now();
            m_toldSilent = false;
            tellAnsweredAgain();
            if (const QString other = m_output.otherOutput(); other != m_toldOutput) {
                m_toldOutput = other;
                if (!other.isEmpty())
                    reportProblem(QStringLiteral("no sound server; the sounds go to %1").arg(other));
            }
            return;
        }
        // Only an output that was playing can have gone away: one gone while it rested is looked for
        // as if it had never been there.
        const bool wentAway = state() == SoundPlayer::Output::Ready || state() == SoundPlayer::Output::Lost;
        setState(wentAway ? SoundPlayer::Output::Lost : SoundPlayer::Output::Silent);
        // A player already gone asked for no more sound: nothing to tell. Nor is a hang told twice.
        if (m_toldSilent || m_shared.isQuitting() || (m_heldSince && m_output.isWaitingOnServer()))
            return;
        m_toldSilent = true;
        reportProblem(wentAway
                          ? QStringLiteral("the audio output went away (%1); the program runs silent until it is back")
                                .arg(reason)
                          : QStringLiteral("no audio output (%1); the program runs silent until there is one").arg(reason));
    }

    // Says once that the open output is held up by its server, and once that it plays again. A
    // hang met as the output opened was told as it opened, and is not told again.
    void tellWhetherHeld()
    {
        if (!m_heldSince && m_output.isHeld()) {
            m_heldSince = SteadyClock::now();
            reportProblem(QStringLiteral("the audio output (%1) does not answer; the program runs silent until it does")
                              .arg(m_output.name()));
        } else if (m_heldSince && m_output.hasAskedSince(*m_heldSince)) {
            tellAnsweredAgain();
        }
    }
    void tellAnsweredAgain()
    {
        if (!m_heldSince)
            return;
        m_heldSince.reset();
        reportProblem(QStringLiteral("the audio output (%1) answers again; the sounds are back").arg(m_output.name()));
    }

    SoundPlayer::Shared& m_shared;
    const SoundBank m_bank; // before the output, which plays from it until it closes
    SoundOutput m_output;
    SteadyClock::time_point m_lastLook;
    SteadyClock::time_point m_lastAsked;
    bool m_toldSilent = false;
    std::optional<SteadyClock::time_point> m_heldSince; // when the output was said to hang, until it plays again
    std::optional<SteadyClock::time_point> m_wokenAt;   // when the output last woke from its rest
    QString m_toldOutput; // the output other than the sound server's that was named last
};

// The thread's name, as process lists and debuggers show it (at most 15 characters).
void nameThisThread() { pthread_setname_np(pthread_self(), "Kadenzola sound"); }

void runSoundThread(std::shared_ptr<SoundPlayer::Shared> shared, QList<int> numbers, QString programName)
{
    nameThisThread();
    SoundLoop(*shared, numbers, programName).run();
    shared->markEnded();
}

} // namespace

SoundPlayer::SoundPlayer() : m_shared(std::make_shared<Shared>()) {}

SoundPlayer::~SoundPlayer() { shutDown(); }

void SoundPlayer::load(const QList<int>& numbers, const QString& programName)
{
    if (m_thread.joinable() || m_shared->output != Output::NotAsked)
        return;
    m_shared->output = Output::Probing;
    const QString name = programName.isEmpty() ? QCoreApplication::applicationName() : programName;
    m_thread = std::thread(&runSoundThread, m_shared, numbers, name);
}

void SoundPlayer::play(int number)
{
    if (m_shared->output != Output::NotAsked)
        m_shared->post(number);
}

SoundPlayer::Output SoundPlayer::output() const { return m_shared->output; }

bool SoundPlayer::shutDown(milliseconds patience)
{
    if (!m_thread.joinable())
        return m_shared->output == Output::NotAsked || m_shared->endedYet();
    bool ended = false;
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->quitting = true;
        m_shared->posted.notify_one();
        m_shared->stop.request_stop();
        ended = m_shared->ended.wait_for(lock, patience, [this] { return m_shared->hasEnded; });
    }
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
    return ended;
}

} // namespace kz
