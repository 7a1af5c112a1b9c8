// Every sound the programs' player is asked for is heard, at its pitch, for as long as the learner
// plays, whatever its sound server does. A private PulseAudio server with a null sink stands in for
// the loudspeaker, and its monitor is recorded. The waits here are real time: what is measured is
// real sound. Each case runs on its own too, as a test of its own, beside the others.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <unistd.h>

#include "sound/note_sounds.h"
#include "sound/sound_output.h"
#include "sound/sound_player.h"
#include "fixture/captured_stderr.h"
#include "fixture/scoped_environment.h"
#include "fixture/sound_server.h"
#include "fixture/wave_analysis.h"

using namespace kz;
using namespace kz::test;

namespace {

PrivateSoundServer* g_server = nullptr; // started by main()
QString g_serverProblem;
QTemporaryDir* g_settings = nullptr; // ALSA's settings for the cases that play through it

constexpr double kLatestOnset = 0.3;   // s after the call; a later sound counts as not heard
constexpr double kUsualDelay = 0.05;   // s from the call to the sound, for most sounds
constexpr double kLongestDelay = 0.1;  // s, for any one sound on a busy machine
constexpr double kStretch = 0.05;      // s: the sound's first or next stretch this long must be found
constexpr double kLikeness = 0.9;      // normalised correlation with that stretch
constexpr double kPitchFrom = 0.08;    // s into a note, past the hammer's noise
constexpr double kPitchTolerance = 35; // cents
constexpr qsizetype kShortestDropout = 64;                           // samples of exact silence
constexpr qsizetype kLongestDropout = qsizetype(0.05 * kSampleRate); // longer is a pause, not a dropout
constexpr int kMostDropouts = 5; // in the stretches judged; more, and the stream breaks up

// One sound to ask for, and how long to wait before the next.
struct Step {
    int number;
    int gapMs;
};

// One sound asked for: which, and how far the recording had come when it was.
struct Call {
    int number;
    qsizetype recordedBefore;
};

// Where a sound was heard, and how alike the recording is there to the sound's own start.
struct Heard {
    qsizetype at = 0;
    double likeness = 0;
};

// The recording less its dropouts: short stretches of exact silence with sound on both sides. When
// the server finds a stream's data late it plays a few milliseconds of nothing, and the sound goes
// on about where it stopped; a busy machine does that now and then, whatever plays. Taken out, each
// sound is judged by what was played of it, while every kept sample remembers its place in the
// recording, so delays are still measured on the recording's clock.
class Repaired {
public:
    explicit Repaired(const std::vector<double>& recording)
    {
        samples.reserve(recording.size());
        recordedAt.reserve(recording.size());
        std::size_t i = 0;
        while (i < recording.size()) {
            std::size_t end = i;
            while (end < recording.size() && recording[end] == 0)
                ++end;
            const auto silence = qsizetype(end - i);
            if (i > 0 && end < recording.size() && silence >= kShortestDropout && silence <= kLongestDropout) {
                m_dropoutsAt.push_back(qsizetype(samples.size()));
            } else {
                for (std::size_t k = i; k < end; ++k)
                    keep(recording, k);
            }
            for (i = end; i < recording.size() && recording[i] != 0; ++i)
                keep(recording, i);
        }
    }

    // The first kept sample recorded at or after `recorded`.
    qsizetype indexOf(qsizetype recorded) const
    {
        return std::lower_bound(recordedAt.begin(), recordedAt.end(), recorded) - recordedAt.begin();
    }
    qsizetype dropoutsBetween(qsizetype from, qsizetype to) const
    {
        return std::lower_bound(m_dropoutsAt.begin(), m_dropoutsAt.end(), to)
               - std::upper_bound(m_dropoutsAt.begin(), m_dropoutsAt.end(), from);
    }

    std::vector<double> samples;
    std::vector<qsizetype> recordedAt;

private:
    void keep(const std::vector<double>& recording, std::size_t at)
    {
        samples.push_back(recording[at]);
        recordedAt.push_back(qsizetype(at));
    }

    std::vector<qsizetype> m_dropoutsAt;
};

// The normalised correlation of `pattern` with `signal` from `at`, every `step`th sample.
double likenessAt(const std::vector<double>& signal, qsizetype at, const std::vector<double>& pattern, int step)
{
    double product = 0, signalEnergy = 0, patternEnergy = 0;
    for (std::size_t k = 0; k < pattern.size(); k += std::size_t(step)) {
        const double x = signal[std::size_t(at) + k];
        product += x * pattern[k];
        signalEnergy += x * x;
        patternEnergy += pattern[k] * pattern[k];
    }
    return signalEnergy > 0 && patternEnergy > 0 ? product / std::sqrt(signalEnergy * patternEnergy) : 0;
}

// Looks for `pattern` in the recording between `from` and `to`: at every place with every fourth
// sample of it, then with all of it around the best place.
Heard findStretch(const std::vector<double>& recording, qsizetype from, qsizetype to, const std::vector<double>& pattern)
{
    to = std::min(to, qsizetype(recording.size()) - qsizetype(pattern.size()) - 1);
    Heard coarse;
    for (qsizetype at = std::max<qsizetype>(from, 1); at <= to; ++at) {
        if (const double likeness = likenessAt(recording, at, pattern, 4); likeness > coarse.likeness)
            coarse = {at, likeness};
    }
    Heard best;
    for (qsizetype at = coarse.at - 1; coarse.likeness > 0 && at <= coarse.at + 1; ++at) {
        if (const double likeness = likenessAt(recording, at, pattern, 1); likeness > best.likeness)
            best = {at, likeness};
    }
    return best;
}

// Where `sound` starts in the played recording between `from` and `to`: where its first stretch is
// found, or else its next one. A dropout that cost a few samples spoils at most one of the two.
Heard hear(const Repaired& played, qsizetype from, qsizetype to, const std::vector<double>& sound)
{
    const auto length = qsizetype(kStretch * kSampleRate);
    const Heard first = findStretch(played.samples, from, to, {sound.begin(), sound.begin() + length});
    if (first.likeness >= kLikeness)
        return first;
    const Heard next =
        findStretch(played.samples, from + length, to + length, {sound.begin() + length, sound.begin() + 2 * length});
    return next.likeness > first.likeness ? Heard{next.at - length, next.likeness} : first;
}

// Every sound the program carries once, some cut by the next and some heard to their end.
std::vector<Step> everySoundOnce()
{
    constexpr std::array kGapsMs{250, 350, 450, 1500};
    const QList<int> numbers = programSoundNumbers();
    std::vector<Step> steps;
    for (int k = 0; k < numbers.size(); ++k)
        steps.push_back({numbers[(k * 13) % numbers.size()], kGapsMs[std::size_t(k) % kGapsMs.size()]});
    return steps;
}

// The same sound again and again, as when one keeps missing: the error, a right drop, a note, the
// cheer, and a note cut by itself. No gap ends within 50 ms of the sound before it, where the
// silence between two sounds would look like a dropout.
std::vector<Step> againAndAgain()
{
    std::vector<Step> steps;
    const auto repeat = [&](int number, int times, int gapMs) { steps.insert(steps.end(), std::size_t(times), {number, gapMs}); };
    repeat(SoundNumber::son_erreur, 6, 1000);
    repeat(SoundNumber::son_bonne_reponse, 4, 500);
    repeat(227, 4, 1200);
    repeat(SoundNumber::son_victoire, 2, 1500);
    repeat(200, 4, 400);
    return steps;
}

QString soundName(int number)
{
    const NoteSound* note = findNoteSound(number);
    return note ? QStringLiteral("%1 (%2)").arg(number).arg(QLatin1String(note->pitch)) : QString::number(number);
}

// Keeps a failed run's recording and what was asked when, so that one can listen to it; says where.
QString keepForStudy(const std::vector<double>& recording, const QStringList& log)
{
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("kadenzola-sound-playback-XXXXXX")));
    folder.setAutoRemove(false);
    QFile calls(folder.filePath(QStringLiteral("calls.txt")));
    if (!folder.isValid() || !writeWave(folder.filePath(QStringLiteral("monitor.wav")), recording)
        || !calls.open(QIODevice::WriteOnly) || calls.write(log.join(QLatin1Char('\n')).toUtf8() + '\n') < 0)
        return QStringLiteral("(the recording could not be kept)");
    return QStringLiteral("recording and calls kept in %1").arg(folder.path());
}

// Every sound the program carries, as the test hears it: mono, in [-1, 1].
const std::map<int, std::vector<double>>& carriedSounds()
{
    static const std::map<int, std::vector<double>> sounds = [] {
        std::map<int, std::vector<double>> read;
        for (int number : programSoundNumbers()) {
            if (const std::optional<Wave> wave = readWave(soundResource(number)))
                read[number] = wave->mono();
        }
        return read;
    }();
    return sounds;
}

// What was heard of a run of calls: what went wrong, how long each heard sound took to come, and
// how many dropouts were taken out where sounds were judged.
struct Judgement {
    QStringList faults;
    std::vector<double> delays;
    qsizetype dropouts = 0;
};

// Plays `steps` through `player` while the monitor is recorded, and judges what was heard: every
// sound found soon after it was asked for, every note at its pitch. A failed run keeps its recording.
Judgement playAndJudge(Sound& player, const std::vector<Step>& steps)
{
    Judgement judgement;
    MonitorRecorder recorder;
    QString problem;
    if (!recorder.start(g_server->address(), &problem)) {
        judgement.faults << problem;
        return judgement;
    }
    std::vector<Call> calls;
    for (const Step& step : steps) {
        calls.push_back({step.number, recorder.samplesSoFar()});
        player.play(step.number);
        QTest::qWait(step.gapMs);
    }
    QTest::qWait(1200);
    const std::vector<double> recording = recorder.stop();

    QStringList log;
    const Repaired played(recording);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call& call = calls[i];
        const Heard heard = hear(played, played.indexOf(call.recordedBefore - qsizetype(0.02 * kSampleRate)),
                                 played.indexOf(call.recordedBefore + qsizetype(kLatestOnset * kSampleRate)),
                                 carriedSounds().at(call.number));
        const QString which = QStringLiteral("sound %1 of %2, %3").arg(i + 1).arg(calls.size()).arg(soundName(call.number));
        const qsizetype heardAt = played.recordedAt[std::size_t(heard.at)];
        log << QStringLiteral("%1: asked at sample %2, best likeness %3 at sample %4")
                   .arg(which)
                   .arg(call.recordedBefore)
                   .arg(heard.likeness, 0, 'f', 3)
                   .arg(heardAt);
        if (heard.likeness < kLikeness) {
            judgement.faults << QStringLiteral("%1: not heard (likeness %2)").arg(which).arg(heard.likeness, 0, 'f', 2);
            continue;
        }
        judgement.delays.push_back(double(heardAt - call.recordedBefore) / kSampleRate);
        // A dropout costs a few samples, which would move a low note's measured pitch: a note
        // with one where its pitch is measured is judged by its stretches alone.
        const qsizetype pitchAt = heard.at + qsizetype(kPitchFrom * kSampleRate);
        const qsizetype pitchEnd = pitchAt + qsizetype(kPitchSpan);
        judgement.dropouts += played.dropoutsBetween(heard.at, pitchEnd);
        const double expected = noteSoundFrequency(call.number);
        if (expected > 0 && played.dropoutsBetween(pitchAt, pitchEnd) == 0) {
            const double pitch = estimatePitch(played.samples, std::size_t(pitchAt));
            if (!(std::abs(cents(pitch, expected)) <= kPitchTolerance))
                judgement.faults << QStringLiteral("%1: heard at %2 Hz, %3 cents from %4 Hz")
                                        .arg(which)
                                        .arg(pitch, 0, 'f', 1)
                                        .arg(cents(pitch, expected), 0, 'f', 0)
                                        .arg(expected, 0, 'f', 1);
        }
    }
    if (judgement.dropouts > kMostDropouts)
        judgement.faults << QStringLiteral("the sound broke up %1 times in the stretches judged").arg(judgement.dropouts);
    // The folder first, on a line of its own: a long list of faults is cut short in the report.
    if (!judgement.faults.isEmpty())
        judgement.faults.prepend(keepForStudy(recording, log));
    return judgement;
}

// A player whose sounds are loaded and whose output is open.
bool readyPlayer(SoundPlayer& player)
{
    player.load();
    return QTest::qWaitFor([&] { return player.output() == SoundPlayer::Output::Ready; }, 20000);
}

// Prints every fault on a line of its own, where nothing cuts it; true when there is none.
bool allHeard(const Judgement& judgement)
{
    for (const QString& fault : judgement.faults)
        qWarning("%s", qPrintable(fault));
    return judgement.faults.isEmpty();
}

// The sounds a learner asks for just after the output came back, one after the other.
const std::vector<Step> kFiveSounds{{200, 500}, {227, 500}, {SoundNumber::son_erreur, 500}, {215, 500}, {236, 500}};

// The loudest sample of a recording, in [0, 1].
double loudest(const std::vector<double>& recording)
{
    return std::accumulate(recording.begin(), recording.end(), 0.0,
                           [](double most, double x) { return std::max(most, std::abs(x)); });
}

// The threads of this process that belong to an output (our stream's main loop, our ALSA feeder,
// a library's own main loop), by name.
QStringList outputThreads()
{
    QStringList names;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromUtf8(comm.readAll()).trimmed() : QString();
        if ((name.startsWith(QLatin1String("Kadenzola ")) && name != QLatin1String("Kadenzola sound"))
            || name == QLatin1String("threaded-ml") || name.contains(QLatin1String("Pulse")))
            names << name;
    }
    return names;
}

// ALSA's settings file: empty, ALSA knows no device; with a server's address, its default device
// is that server, through ALSA's PulseAudio plug-in (as a sound card that is heard on the monitor).
QByteArray alsaSettings(const QByteArray& serverAddress = {})
{
    const QString path = g_settings->filePath(serverAddress.isEmpty() ? QStringLiteral("none.conf") : QStringLiteral("pulse.conf"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && !serverAddress.isEmpty())
        file.write("pcm.!default { type pulse server \"" + serverAddress + "\" }\n");
    return QFile::encodeName(path);
}

// How many times each thread of this process but the test's own was switched to so far, by its name
// and number: the sound thread, the output's, and any a library started.
std::map<QString, qlonglong> timesEachThreadWasSwitchedTo()
{
    std::map<QString, qlonglong> switched;
    const QString main = QString::number(::getpid());
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (task == main || !comm.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        qlonglong& switches = switched[QStringLiteral("%1 (%2)").arg(QString::fromUtf8(comm.readAll()).trimmed(), task)];
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return switched;
}

// The threads that were switched to between two counts, each with how often, and how often in all.
struct Woken {
    QStringList threads;
    qlonglong total = 0;
};
Woken wokenBetween(const std::map<QString, qlonglong>& before, const std::map<QString, qlonglong>& after)
{
    Woken woken;
    for (const auto& [thread, switches] : after) {
        const auto earlier = before.find(thread);
        const qlonglong more = switches - (earlier == before.end() ? 0 : earlier->second);
        if (more != 0)
            woken.threads << QStringLiteral("%1: %2").arg(thread).arg(more);
        woken.total += more;
    }
    return woken;
}

constexpr char kPlayFromCommands[] = "--play-from-commands";

// In the child that ChildPlayer starts: a player that plays the numbers read from standard input,
// one a line, and prints its output's state on standard output each time it changes.
int playFromCommands(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SoundPlayer player;
    player.load();
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char line[32];
        const ssize_t length = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (length <= 0)
            QCoreApplication::quit();
        line[std::max<ssize_t>(length, 0)] = 0;
        for (const QByteArray& number : QByteArray(line).split('\n')) {
            if (!number.isEmpty())
                player.play(number.toInt());
        }
    });
    std::optional<SoundPlayer::Output> told;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (told == player.output())
            return;
        told = player.output();
        std::printf("%d\n", int(*told));
        std::fflush(stdout);
    });
    watch.start(10);
    return app.exec();
}

// The programs' player in a child process of its own, in which libpulse's timers fall due 30 times
// sooner (see pulse_time_shim.cpp): the rest keeps real time. Its standard error is kept apart.
class ChildPlayer final : public Sound {
public:
    ~ChildPlayer() override
    {
        m_child.kill();
        m_child.waitForFinished(3000);
    }
    // With `timerLog`, the shim writes there each timer libpulse sets or sets again.
    bool start(const QByteArray& serverAddress, const QString& timerLog = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(serverAddress));
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KZ_PULSE_TIME_SHIM));
        if (!timerLog.isEmpty())
            environment.insert(QStringLiteral("KZ_PULSE_TIMER_LOG"), timerLog);
        m_child.setProcessEnvironment(environment);
        m_child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPlayFromCommands)});
        return m_child.waitForStarted(5000);
    }
    void play(int number) override
    {
        m_child.write(QByteArray::number(number) + '\n');
        m_child.waitForBytesWritten(1000);
    }
    // The output's state as the child last told it.
    std::optional<SoundPlayer::Output> output()
    {
        m_child.waitForReadyRead(0);
        while (m_child.canReadLine())
            m_output = SoundPlayer::Output(m_child.readLine().trimmed().toInt());
        return m_output;
    }
    QString errorText() { return QString::fromUtf8(m_child.readAllStandardError()); }

private:
    QProcess m_child;
    std::optional<SoundPlayer::Output> m_output;
};

// The note that the cases about a whole sound play: 1.25 s long.
constexpr int kLongNote = 227;

// How long a recording holds sound, in ms: its samples that are not silence.
double soundMs(const std::vector<double>& recording)
{
    const auto sounding = std::count_if(recording.begin(), recording.end(), [](double x) { return x != 0; });
    return 1000.0 * double(sounding) / kSampleRate;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Step>)

class SoundPlaybackTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(g_serverProblem.isEmpty(), qPrintable(g_serverProblem));
        QCOMPARE(carriedSounds().size(), std::size_t(programSoundNumbers().size()));
    }

    void everySoundIsHeardAtItsPitch_data()
    {
        QTest::addColumn<std::vector<Step>>("steps");
        QTest::newRow("each once") << everySoundOnce();
        QTest::newRow("again and again") << againAndAgain();
    }
    // Every sound asked for, whether it cuts the one before, follows one that ended or is the same
    // sound again, is heard soon after it is asked for, and every note at its pitch.
    void everySoundIsHeardAtItsPitch()
    {
        QFETCH(std::vector<Step>, steps);
        SoundPlayer player;
        QVERIFY(readyPlayer(player));
        Judgement judgement = playAndJudge(player, steps);
        QVERIFY2(allHeard(judgement), "some sounds were not heard as asked: see the lines above");
        std::vector<double>& delays = judgement.delays;
        std::sort(delays.begin(), delays.end());
        const double usual = delays[delays.size() / 2], longest = delays.back();
        qInfo("%zu heard, %lld dropouts in the stretches judged; from the call to the sound: median %.0f ms, "
              "longest %.0f ms",
              delays.size(), qlonglong(judgement.dropouts), 1000 * usual, 1000 * longest);
        QVERIFY2(usual <= kUsualDelay, qPrintable(QStringLiteral("median delay %1 ms").arg(1000 * usual)));
        QVERIFY2(longest <= kLongestDelay, qPrintable(QStringLiteral("longest delay %1 ms").arg(1000 * longest)));
    }

    // The sound server ends in the middle of play and starts again, as a desktop's does when it
    // fails or is restarted: what is asked while it is away plays nowhere, and once it is back
    // every sound is heard again, without the program being restarted.
    void soundsAreHeardAgainOnceTheServerIsBack()
    {
        SoundPlayer player;
        QVERIFY(readyPlayer(player));
        g_server->stop();
        player.play(SoundNumber::son_erreur);
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Lost, 3000);
        QString problem;
        QVERIFY2(g_server->start(&problem), qPrintable(problem));
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 5000);
        QVERIFY2(allHeard(playAndJudge(player, kFiveSounds)), "see the lines above");
    }

    // The program starts before its sound server, as from a desktop's autostart: it runs silent,
    // says so once and names the server, and plays as soon as the server answers.
    void soundsAreHeardOnceALateServerComes()
    {
        g_server->stop();
        SoundPlayer player;
        CapturedStderr err;
        player.load();
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Silent, 5000);
        QTest::qWait(2500); // it looks again, and says nothing more
        QString problem;
        QVERIFY2(g_server->start(&problem), qPrintable(problem));
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 5000);
        const QStringList lines = err.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1 && lines.first().contains(QStringLiteral("(no sound server; ALSA: ")),
                 qPrintable(lines.join(QStringLiteral(" | "))));
        QVERIFY2(allHeard(playAndJudge(player, kFiveSounds)), "see the lines above");
    }

    void soundAskedWhileTheServerHangsIsNotPlayedLate_data()
    {
        QTest::addColumn<bool>("resting");
        QTest::addColumn<bool>("restartedAtRest");
        QTest::addColumn<int>("askAfterMs");
        QTest::addColumn<int>("answerAfterMs");
        // The click wakes the resting stream at once, with no wait on the server, and the stream
        // waits for the server.
        QTest::newRow("at rest") << true << false << 1000 << 2500;
        // The server restarted while the output rested, and hangs: the click opens a new stream,
        // and the opening waits on the server.
        QTest::newRow("as it opens") << true << true << 0 << 1500;
        // The output is open: the voice takes the sound, and the stream waits for the server.
        QTest::newRow("while open") << false << false << 500 << 2500;
    }
    // The sound server hangs, a sound is asked for, and the server answers a while later: that sound
    // is not played when it answers, long after its click; the next ones are. Nothing is said of
    // the hang before a sound is asked for.
    void soundAskedWhileTheServerHangsIsNotPlayedLate()
    {
        QFETCH(bool, resting);
        QFETCH(bool, restartedAtRest);
        QFETCH(int, askAfterMs);
        QFETCH(int, answerAfterMs);
        SoundPlayer player;
        QVERIFY(readyPlayer(player));
        if (resting)
            QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Resting, 8000);
        QString problem;
        if (restartedAtRest) {
            g_server->stop();
            QVERIFY2(g_server->start(&problem), qPrintable(problem));
        }
        MonitorRecorder recorder;
        QVERIFY2(recorder.start(g_server->address(), &problem), qPrintable(problem));
        std::optional<CapturedStderr> err(std::in_place);
        g_server->hang();
        const auto goOn = qScopeGuard([] { g_server->answer(); });
        QTest::qWait(askAfterMs);
        QVERIFY2(err->text().isEmpty(), qPrintable(err->text()));
        err.reset();
        player.play(SoundNumber::son_erreur);
        if (resting && !restartedAtRest)
            QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 200);
        QTest::qWait(answerAfterMs - askAfterMs);
        g_server->answer();
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 5000);
        QTest::qWait(1000);
        const double heard = loudest(recorder.stop());
        QVERIFY2(heard < 0.01, qPrintable(QStringLiteral("the sound played late, up to %1 of full scale").arg(heard)));
        QVERIFY2(allHeard(playAndJudge(player, kFiveSounds)), "see the lines above");
    }

    // A sound server may have no output device at all (no sound card, and no stand-in for one).
    // The program runs silent and says why, plays once an output comes, and lives on when its only
    // output goes, while a sound plays and while the output rests, until one comes again.
    void programLivesThroughAServerWithNoOutput()
    {
        QVERIFY(g_server->removeEverySink());
        SoundPlayer player;
        {
            CapturedStderr err;
            player.load();
            QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Silent, 5000);
            QTest::qWait(2500); // it looks again
            QVERIFY2(err.text().contains(QStringLiteral("(PulseAudio has no output device)")), qPrintable(err.text()));
        }
        QVERIFY(g_server->addSink(QStringLiteral("test")) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 5000);
        QVERIFY2(allHeard(playAndJudge(player, kFiveSounds)), "see the lines above");

        player.play(SoundNumber::son_victoire);
        QTRY_VERIFY(!g_server->playingStreams().isEmpty());
        QVERIFY(g_server->removeEverySink());
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Lost, 3000);
        QTest::qWait(2500); // it looks again

        QVERIFY(g_server->addSink(QStringLiteral("test")) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Resting, 8000);
        QVERIFY(g_server->removeEverySink());
        {
            // An output that rested was not lost: none is found for now.
            CapturedStderr err;
            player.play(SoundNumber::son_erreur);
            QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Silent, 3000);
            QTest::qWait(2500); // it looks again
            QVERIFY2(err.text().contains(QStringLiteral("no audio output (PulseAudio has no output device)")),
                     qPrintable(err.text()));
        }

        QVERIFY(g_server->addSink(QStringLiteral("test")) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 5000);
        QVERIFY2(allHeard(playAndJudge(player, kFiveSounds)), "see the lines above");
    }

    // Once nothing has played for a few seconds the player corks its stream and keeps it: the
    // server's sink suspends as with no stream at all, and nothing of the program's is woken, the
    // sound thread and libpulse's thread among them. The next sound only uncorks the stream, and is
    // heard as soon as the others.
    void outputRestsWhenIdleAndWakesForTheNextSound()
    {
        SoundPlayer player;
        QVERIFY(readyPlayer(player));
        player.play(SoundNumber::son_bonne_reponse);
        QTRY_VERIFY(!g_server->playingStreams().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Resting, 8000);
        const QList<StreamReport> kept = g_server->streamReports();
        QVERIFY(kept.size() == 1 && kept.first().corked);
        // Counted while the sink still plays, as it does for another program's sound.
        const std::map<QString, qlonglong> before = timesEachThreadWasSwitchedTo();
        QVERIFY(before.size() >= 2); // the sound thread and libpulse's, at least
        QTest::qWait(2500);
        const QStringList woken = wokenBetween(before, timesEachThreadWasSwitchedTo()).threads;
        QVERIFY2(woken.isEmpty(), qPrintable(woken.join(QStringLiteral(", "))));
        const int suspending = g_server->letIdleSinksSuspend();
        QVERIFY(suspending >= 0);
        auto noMore = qScopeGuard([&] { g_server->removeModule(suspending); });
        QTRY_VERIFY_WITH_TIMEOUT(g_server->isSuspended(QStringLiteral("test")), 5000);
        // The monitor's recording would wake the sink as it starts, and misplace the first sound on
        // its clock: the sink is woken first.
        noMore.dismiss();
        QVERIFY(g_server->removeModule(suspending));
        QTRY_VERIFY(!g_server->isSuspended(QStringLiteral("test")));
        const Judgement judgement = playAndJudge(player, kFiveSounds);
        QVERIFY2(allHeard(judgement), "see the lines above");
        // Delays are read on the recording's clock, which runs a few milliseconds behind the call: a
        // woken stream plays its first sound at once, with no silence queued before it.
        std::vector<double> rest(judgement.delays.begin() + 1, judgement.delays.end());
        std::sort(rest.begin(), rest.end());
        qInfo("from the call to the sound: %.0f ms for the first after the rest, %.0f ms median for the others",
              1000 * judgement.delays.front(), 1000 * rest[rest.size() / 2]);
        QVERIFY(judgement.delays.front() <= kUsualDelay);
    }

    // Where no sound server runs, the sounds go to ALSA's default device, which is named once;
    // it rests as the stream does, and the next opening tries the sound server first. Here the
    // device is ALSA's PulseAudio plug-in, so that the monitor hears it.
    void alsaPlaysWhereNoSoundServerRuns()
    {
        SoundPlayer player;
        {
            const QTemporaryDir nowhere;
            const ScopedEnvironment noServer("PULSE_SERVER", "unix:" + QFile::encodeName(nowhere.filePath(QStringLiteral("none"))));
            const ScopedEnvironment card("ALSA_CONFIG_PATH", alsaSettings(g_server->address()));
            CapturedStderr err;
            QVERIFY(readyPlayer(player));
            // The device is named for what it is: here it goes to a sound server after all.
            QCOMPARE(err.text().trimmed(), QStringLiteral("Kadenzola: no sound server; the sounds go to ALSA's \"default\" "
                                                          "device, through ALSA's \"pulse\" plug-in"));
            QVERIFY2(allHeard(playAndJudge(player, kFiveSounds)), "see the lines above");
            QCOMPARE(g_server->streamReports().size(), 1);
            QVERIFY2(g_server->streamReports().first().application.startsWith(QLatin1String("ALSA plug-in")),
                     qPrintable(g_server->streamReports().first().application));
            QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Resting, 8000);
            QVERIFY(g_server->playingStreams().isEmpty());
            QCOMPARE(outputThreads(), QStringList());
        }
        player.play(SoundNumber::son_victoire);
        QTRY_COMPARE(g_server->streamReports().size(), 1);
        QCOMPARE(g_server->streamReports().first().application, QCoreApplication::applicationName());
    }

    // The stream keeps what it asked for in hand: the server holds about 25 ms of it ahead of the
    // sink. A stream that let its buffer run nearly dry between two hand-overs would let a busy
    // moment of the machine be heard as a gap; one that kept much more would sound late.
    void streamKeepsItsBufferInHand()
    {
        SoundPlayer player;
        QVERIFY(readyPlayer(player));
        player.play(SoundNumber::son_victoire);
        std::vector<double> held;
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(50);
            for (const StreamReport& stream : g_server->streamReports())
                held.push_back(stream.bufferMs);
        }
        QVERIFY(!held.empty());
        std::sort(held.begin(), held.end());
        const double median = held[held.size() / 2];
        qInfo("the server holds %.1f ms of the stream (median of %zu readings)", median, held.size());
        QVERIFY2(median >= 15 && median <= 35, qPrintable(QString::number(median)));
    }

    // A sound server stopped for a while takes no connection: ours waits in its queue, alone,
    // however often the player looks again, and the server is heard from once it answers. Each
    // look that gave up would otherwise leave one more there, until the queue is full and the
    // server is taken for none at all. libpulse gives up on a connection the server has not
    // answered after 30 s by its own timers; here they run 30 times faster, so the 7 s stop
    // outlasts that give-up seven times over, and the looks again that would follow one. The server
    // restarts while the output rests, so that the click opens a new connection.
    void hungServerHoldsOneConnectionOfOurs()
    {
        ChildPlayer player;
        QVERIFY(player.start(g_server->address()));
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Resting, 8000);
        g_server->stop();
        QString problem;
        QVERIFY2(g_server->start(&problem), qPrintable(problem));
        g_server->hang();
        auto goOn = qScopeGuard([] { g_server->answer(); });
        player.play(SoundNumber::son_erreur);
        QElapsedTimer stopped;
        stopped.start();
        int most = 0;
        while (stopped.elapsed() < 7000) {
            QTest::qWait(250);
            most = std::max(most, g_server->waitingConnections());
        }
        QCOMPARE(most, 1);
        QCOMPARE(player.output(), SoundPlayer::Output::Silent);
        const QStringList lines = player.errorText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 1 && lines.first().contains(QStringLiteral("(PulseAudio does not answer)")),
                 qPrintable(lines.join(QStringLiteral(" | "))));
        goOn.dismiss();
        g_server->answer();
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 3500);
        QVERIFY2(allHeard(playAndJudge(player, kFiveSounds)), "see the lines above");
    }

    // The sound server restarts while the output rests, and the resting stream goes with it: that
    // costs nothing until the next sound, which opens a new one, says nothing of it, and is heard
    // as soon as after any rest.
    void streamLostAtRestIsReplacedByTheNextSound()
    {
        SoundPlayer player;
        QVERIFY(readyPlayer(player));
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Resting, 8000);
        CapturedStderr err;
        g_server->stop();
        QString problem;
        QVERIFY2(g_server->start(&problem), qPrintable(problem));
        QCOMPARE(player.output(), SoundPlayer::Output::Resting);
        const Judgement judgement = playAndJudge(player, kFiveSounds);
        QVERIFY2(allHeard(judgement), "see the lines above");
        qInfo("%.0f ms from the call to the first sound after the restart", 1000 * judgement.delays.front());
        QVERIFY(judgement.delays.front() <= kLongestDelay);
        QVERIFY2(err.text().isEmpty(), qPrintable(err.text()));
    }

    // Once the server has answered, libpulse's own timers run when libpulse set them: only before
    // its answer are they put off. Here the server hangs while the stream rests, and the click that
    // wakes the stream awaits replies that do not come: libpulse's timer for each falls due (at
    // 30 s, 1 s here) and runs, and is not set again for later.
    void libpulseTimersRunOnceTheServerHasAnswered()
    {
        QTemporaryDir folder;
        QFile timers(folder.filePath(QStringLiteral("timers")));
        ChildPlayer player;
        QVERIFY(player.start(g_server->address(), timers.fileName()));
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Resting, 8000);
        QVERIFY(timers.open(QIODevice::ReadOnly));
        timers.readAll();
        g_server->hang();
        const auto goOn = qScopeGuard([] { g_server->answer(); });
        player.play(SoundNumber::son_erreur);
        QTest::qWait(2500);
        const QList<QByteArray> set = timers.readAll().split('\n');
        QVERIFY2(set.contains("new"), "no reply was awaited");
        QVERIFY2(!set.contains("again"), "a timer was set again for later: " + set.join(' '));
    }

    void soundIsHeardToItsEndUnlessAHangHoldsItPastItsTime_data()
    {
        QTest::addColumn<bool>("throughAlsa");
        QTest::addColumn<int>("holdAtMs"); // after the call; -1: no hang
        QTest::addColumn<int>("holdForMs");
        QTest::addColumn<bool>("heard");
        QTest::addColumn<bool>("toItsEnd");
        QTest::addColumn<bool>("told"); // the hang is said, and its end
        QTest::newRow("no hang") << false << -1 << 0 << true << true << false;
        // The whole sound comes later than its click, and is heard within 300 ms of it, or never.
        QTest::newRow("held 150 ms at its start") << false << 0 << 150 << true << true << false;
        QTest::newRow("held 450 ms at its start") << false << 0 << 450 << false << false << false;
        // Held in its middle, the rest comes late: a little, and it plays on; too much, and the
        // sound ends there. A hang of more than a second is told, and its end.
        QTest::newRow("held 150 ms in its middle") << false << 400 << 150 << true << true << false;
        QTest::newRow("held 1500 ms in its middle") << false << 400 << 1500 << true << false << true;
        QTest::newRow("held 2500 ms in its middle") << false << 400 << 2500 << true << false << true;
        QTest::newRow("held 450 ms in its middle, through ALSA") << true << 400 << 450 << true << false << false;
    }
    // A note is heard to its end, its length and not only its start, and a hang of the sound
    // server holds none of it more than 300 ms past where its click put it: a note held up in its
    // middle by more ends there, and the next click plays as usual.
    void soundIsHeardToItsEndUnlessAHangHoldsItPastItsTime()
    {
        QFETCH(bool, throughAlsa);
        QFETCH(int, holdAtMs);
        QFETCH(int, holdForMs);
        QFETCH(bool, heard);
        QFETCH(bool, toItsEnd);
        QFETCH(bool, told);
        const QTemporaryDir nowhere;
        std::optional<ScopedEnvironment> noServer, card;
        if (throughAlsa) {
            noServer.emplace("PULSE_SERVER", "unix:" + QFile::encodeName(nowhere.filePath(QStringLiteral("none"))));
            card.emplace("ALSA_CONFIG_PATH", alsaSettings(g_server->address()));
        }
        SoundPlayer player;
        QVERIFY(readyPlayer(player));
        MonitorRecorder recorder;
        QString problem;
        QVERIFY2(recorder.start(g_server->address(), &problem), qPrintable(problem));
        auto goOn = qScopeGuard([] { g_server->answer(); });
        std::optional<CapturedStderr> err(std::in_place);
        const std::vector<double>& note = carriedSounds().at(kLongNote);
        const qsizetype before = recorder.samplesSoFar();
        if (holdAtMs == 0)
            g_server->hang();
        player.play(kLongNote);
        if (holdAtMs >= 0) {
            QTest::qWait(holdAtMs);
            g_server->hang();
            QTest::qWait(holdForMs);
            g_server->answer();
        }
        QTest::qWait(int(1000.0 * double(note.size()) / kSampleRate) + 1000);
        const std::vector<double> recording = recorder.stop();
        const QString said = err->text();
        err.reset();

        if (!heard) {
            const double loudness = loudest(recording);
            QVERIFY2(loudness < 0.01, qPrintable(QStringLiteral("the sound played late, up to %1 of full scale").arg(loudness)));
        } else {
            const Repaired played(recording);
            const Heard start = hear(played, played.indexOf(before - qsizetype(0.02 * kSampleRate)),
                                     played.indexOf(before + qsizetype(kLatestOnset * kSampleRate)), note);
            const qsizetype startAt = played.recordedAt[std::size_t(start.at)];
            qInfo("heard %.0f ms after the call (likeness %.2f)", 1000.0 * double(startAt - before) / kSampleRate,
                  start.likeness);
            QVERIFY2(start.likeness >= kLikeness, qPrintable(keepForStudy(recording, {})));
            // The note's last stretch but one, where it may be found if it played to its end.
            const auto stretch = qsizetype(kStretch * kSampleRate);
            const auto endAt = qsizetype(note.size()) - 2 * stretch;
            const std::vector<double> ending(note.begin() + endAt, note.begin() + endAt + stretch);
            const Heard end = findStretch(played.samples, start.at + endAt - stretch,
                                          start.at + endAt + qsizetype((holdForMs + 200) * kSampleRate / 1000), ending);
            if (toItsEnd) {
                QVERIFY2(end.likeness >= kLikeness,
                         qPrintable(QStringLiteral("its end was not heard (likeness %1); %2")
                                        .arg(end.likeness, 0, 'f', 2)
                                        .arg(keepForStudy(recording, {}))));
            } else {
                // Nothing after the hang but what was handed over before it, a buffer's worth or
                // two (the server's, and through ALSA the plug-in's), wherever it is heard.
                const double heardMs = soundMs(recording);
                qInfo("%.0f ms of the note were heard", heardMs);
                QVERIFY2(heardMs <= holdAtMs + 200,
                         qPrintable(QStringLiteral("%1 ms of the note played; %2")
                                        .arg(heardMs, 0, 'f', 0)
                                        .arg(keepForStudy(recording, {}))));
            }
        }
        if (told) {
            const QStringList lines = said.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            QVERIFY2(lines.size() == 2 && lines[0].contains(QStringLiteral("the audio output (PulseAudio) does not answer"))
                         && lines[1].contains(QStringLiteral("the audio output (PulseAudio) answers again")),
                     qPrintable(lines.join(QStringLiteral(" | "))));
        }
        if (!toItsEnd)
            QVERIFY2(allHeard(playAndJudge(player, kFiveSounds)), "see the lines above");
    }

    // A server that hangs for minutes keeps no processor awake: once the hang is said, the
    // program's threads sleep, the sound thread looking again once a second, until the server
    // answers, and its answer is still said.
    void threadsSleepWhileTheServerHangs()
    {
        SoundPlayer player;
        QVERIFY(readyPlayer(player));
        CapturedStderr err;
        player.play(kLongNote);
        QTest::qWait(100);
        g_server->hang();
        auto goOn = qScopeGuard([] { g_server->answer(); });
        QTRY_VERIFY_WITH_TIMEOUT(err.text().contains(QStringLiteral("does not answer")), 3000);
        const std::map<QString, qlonglong> before = timesEachThreadWasSwitchedTo();
        constexpr int kHangMs = 4000;
        QTest::qWait(kHangMs);
        const Woken woken = wokenBetween(before, timesEachThreadWasSwitchedTo());
        const QString threads = woken.threads.join(QStringLiteral(", "));
        qInfo("%lld wake-ups in %d ms of the hang: %s", woken.total, kHangMs, qPrintable(threads));
        QVERIFY2(woken.total <= 2 * kHangMs / 1000, qPrintable(threads));
        goOn.dismiss();
        g_server->answer();
        QTRY_VERIFY_WITH_TIMEOUT(err.text().contains(QStringLiteral("answers again")), 3000);
    }

    // The only output device goes while a sound plays, and a microphone's volume keeps changing, as
    // when a headset is unplugged and a call program sets its gain: the program lives on, and once
    // an output comes again the next sounds are heard.
    void programLivesWhenTheOnlySinkGoesWhileASourceChanges()
    {
        QVERIFY(g_server->addSource(QStringLiteral("microphone")) >= 0);
        SoundPlayer player;
        QVERIFY(readyPlayer(player));
        QVERIFY(g_server->startChangingSourceVolume(QStringLiteral("microphone")));
        const auto stopChanging = qScopeGuard([] { g_server->stopChangingSourceVolume(); });
        player.play(SoundNumber::son_victoire);
        QTRY_VERIFY(!g_server->playingStreams().isEmpty());
        QVERIFY(g_server->removeEverySink());
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Lost, 3000);
        for (int i = 0; i < 10; ++i) {
            player.play(SoundNumber::son_erreur);
            QTest::qWait(300);
        }
        QVERIFY(g_server->addSink(QStringLiteral("test")) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(player.output(), SoundPlayer::Output::Ready, 5000);
        QVERIFY2(allHeard(playAndJudge(player, kFiveSounds)), "see the lines above");
    }

    void anotherOutputChangingLeavesOursPlaying_data()
    {
        QTest::addColumn<bool>("switchDefault");
        QTest::newRow("another unplugged") << false; // a headset that was not ours
        QTest::newRow("default switched") << true;   // the learner picks the headset in a mixer
    }
    // Another output going away, or the default output switched while a sound plays, leaves ours
    // as it is: the sound goes on in the same stream, which the server moves where it likes.
    void anotherOutputChangingLeavesOursPlaying()
    {
        QFETCH(bool, switchDefault);
        const int headset = g_server->addSink(QStringLiteral("headset"));
        QVERIFY(headset >= 0);
        SoundPlayer player;
        QVERIFY(readyPlayer(player));
        player.play(SoundNumber::son_victoire);
        QTRY_COMPARE(g_server->playingStreams().size(), 1);
        const QList<int> before = g_server->playingStreams();
        QVERIFY(switchDefault ? g_server->setDefaultSink(QStringLiteral("headset")) : g_server->removeModule(headset));
        QTest::qWait(3000); // longer than the player takes to see a lost output and open it again
        QCOMPARE(g_server->playingStreams(), before);
        QCOMPARE(player.output(), SoundPlayer::Output::Ready);
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kPlayFromCommands) == 0)
        return playFromCommands(1, argv);
    PrivateSoundServer server;
    g_server = &server;
    if (server.start(&g_serverProblem))
        qputenv("PULSE_SERVER", server.address());
    // Where the sound server is away, ALSA finds no device here: a machine's own card would play
    // what the monitor should hear.
    QTemporaryDir settings;
    g_settings = &settings;
    qputenv("ALSA_CONFIG_PATH", alsaSettings());
    QApplication app(argc, argv);
    SoundPlaybackTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound_playback.moc"
