// Every sound the programs' player is asked for is heard, at its pitch, for as long as the learner
// plays. A private PulseAudio server with a null sink stands in for the loudspeaker, and its
// monitor is recorded. The waits here are real time: what is measured is real sound.

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "common/note_sounds.h"
#include "common/sound_player.h"
#include "fixture/sound_server.h"
#include "fixture/wave_analysis.h"

using namespace kz;
using namespace kz::test;

namespace {

PrivateSoundServer* g_server = nullptr; // started by main(), before the audio system reads its address
QString g_serverProblem;

constexpr double kLatestOnset = 0.3;   // s after the call; a later sound counts as not heard
constexpr double kUsualDelay = 0.05;   // s from the call to the sound, for most sounds
constexpr double kLongestDelay = 0.1;  // s, for any one sound on a busy machine
constexpr double kTemplate = 0.1;      // s of each sound's start that must be found in the recording
constexpr double kLikeness = 0.9;      // normalised correlation with that start
constexpr double kPitchFrom = 0.08;    // s into a note, past the hammer's noise
constexpr double kPitchTolerance = 35; // cents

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

// Looks for the start of `sound` in the recording between `from` and `to`: at every place with
// every fourth sample of it, then with all of it around the best place.
Heard findSound(const std::vector<double>& recording, qsizetype from, qsizetype to, const std::vector<double>& sound)
{
    const std::vector<double> pattern(sound.begin(), sound.begin() + qsizetype(kTemplate * kSampleRate));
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

// A learner's play: every sound the program carries once, some cut by the next and some heard to
// their end; then the same sound again and again, as when one keeps missing: the error every
// 1.2 s, a right drop, a note, the cheer, and a note cut by itself.
std::vector<Step> learnersPlay()
{
    constexpr std::array kGapsMs{300, 400, 650, 1400};
    const QList<int> numbers = programSoundNumbers();
    std::vector<Step> steps;
    for (int k = 0; k < numbers.size(); ++k)
        steps.push_back({numbers[(k * 13) % numbers.size()], kGapsMs[std::size_t(k) % kGapsMs.size()]});
    const auto repeat = [&](int number, int times, int gapMs) { steps.insert(steps.end(), std::size_t(times), {number, gapMs}); };
    repeat(SoundNumber::son_erreur, 10, 1200);
    repeat(SoundNumber::son_bonne_reponse, 5, 700);
    repeat(227, 5, 1400);
    repeat(SoundNumber::son_victoire, 3, 1500);
    repeat(200, 4, 400);
    return steps;
}

QString soundName(int number)
{
    const NoteSound* note = findNoteSound(number);
    return note ? QStringLiteral("%1 (%2)").arg(number).arg(QLatin1String(note->pitch)) : QString::number(number);
}

} // namespace

class SoundPlaybackTest : public QObject {
    Q_OBJECT

private slots:
    // Sixty-two sounds, some cutting the one before and some after it ended, some the same sound
    // again: every one is heard, soon after it is asked for, and every note at its pitch.
    void everySoundIsHeardAtItsPitch()
    {
        QVERIFY2(g_serverProblem.isEmpty(), qPrintable(g_serverProblem));
        std::map<int, std::vector<double>> sounds;
        for (int number : programSoundNumbers()) {
            const std::optional<Wave> wave = readWave(soundResource(number));
            QVERIFY(wave);
            sounds[number] = wave->mono();
        }

        SoundPlayer player;
        player.load();
        QTRY_VERIFY_WITH_TIMEOUT(player.output() == SoundPlayer::Output::Ready, 20000);
        QTest::qWait(1000); // every sound loaded
        MonitorRecorder recorder;
        QString problem;
        QVERIFY2(recorder.start(g_server->address(), &problem), qPrintable(problem));

        std::vector<Call> calls;
        for (const Step& step : learnersPlay()) {
            calls.push_back({step.number, recorder.samplesSoFar()});
            player.play(step.number);
            QTest::qWait(step.gapMs);
        }
        QTest::qWait(1200);
        const std::vector<double> recording = recorder.stop();

        QStringList faults;
        std::vector<double> delays;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Call& call = calls[i];
            const Heard heard = findSound(recording, call.recordedBefore - qsizetype(0.02 * kSampleRate),
                                          call.recordedBefore + qsizetype(kLatestOnset * kSampleRate),
                                          sounds[call.number]);
            const QString which = QStringLiteral("sound %1 of %2, %3").arg(i + 1).arg(calls.size()).arg(soundName(call.number));
            if (heard.likeness < kLikeness) {
                faults << QStringLiteral("%1: not heard (likeness %2)").arg(which).arg(heard.likeness, 0, 'f', 2);
                continue;
            }
            delays.push_back(double(heard.at - call.recordedBefore) / kSampleRate);
            if (const double expected = noteSoundFrequency(call.number); expected > 0) {
                const double pitch = estimatePitch(recording, std::size_t(heard.at + qsizetype(kPitchFrom * kSampleRate)));
                if (!(std::abs(cents(pitch, expected)) <= kPitchTolerance))
                    faults << QStringLiteral("%1: heard at %2 Hz, %3 cents from %4 Hz")
                                  .arg(which)
                                  .arg(pitch, 0, 'f', 1)
                                  .arg(cents(pitch, expected), 0, 'f', 0)
                                  .arg(expected, 0, 'f', 1);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        std::sort(delays.begin(), delays.end());
        const double usual = delays[delays.size() / 2], longest = delays.back();
        qInfo("%zu of %zu heard; from the call to the sound: median %.0f ms, longest %.0f ms", delays.size(),
              calls.size(), 1000 * usual, 1000 * longest);
        QVERIFY(usual <= kUsualDelay);
        QVERIFY(longest <= kLongestDelay);
    }
};

int main(int argc, char** argv)
{
    PrivateSoundServer server;
    g_server = &server;
    if (server.start(&g_serverProblem))
        qputenv("PULSE_SERVER", server.address());
    QApplication app(argc, argv);
    SoundPlaybackTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sound_playback.moc"
