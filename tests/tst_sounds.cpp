#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "sound/note_sounds.h"
#include "sound/sound_bank.h"
#include "sound/sound_player.h"
#include "sound/voice.h"
#include "finishing.h"
#include "fixture/captured_stderr.h"
#include "fixture/scoped_environment.h"
#include "fixture/wave_analysis.h"

using namespace kz;
using namespace kz::test;

namespace {

constexpr int kRate = kz::test::kSampleRate;

// A carried wave as the renderer's buffers hold it: two channels in [-1, 1].
tools::StereoBuffer stereoOf(const Wave& wave)
{
    tools::StereoBuffer out;
    for (std::size_t i = 0; i + 1 < wave.samples.size(); i += 2) {
        out.left.push_back(float(wave.samples[i] / 32768.0));
        out.right.push_back(float(wave.samples[i + 1] / 32768.0));
    }
    return out;
}

// A stereo sine of this frequency and amplitude, `seconds` long, starting at `from` seconds.
void addSine(tools::StereoBuffer& sound, double frequency, double amplitude, double from, double seconds)
{
    const auto first = std::size_t(from * kRate), count = std::size_t(seconds * kRate);
    if (sound.frames() < first + count) {
        sound.left.resize(first + count, 0.0f);
        sound.right.resize(first + count, 0.0f);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto sample = float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(i) / kRate));
        sound.left[first + i] += sample;
        sound.right[first + i] += sample;
    }
}

QString pitchName(int number)
{
    const NoteSound* note = findNoteSound(number);
    return note ? QString::fromLatin1(note->pitch) : QStringLiteral("effect");
}

} // namespace

class SoundsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // No audio server here, whatever the machine has: the player's tests run the same everywhere.
        qputenv("PULSE_SERVER", "unix:/nonexistent/kadenzola-test");
    }

    // The program carries exactly its numbered sounds: a missing one would play nothing, and
    // 216 to 221 do not exist.
    void carriesExactlyTheNumberedSounds()
    {
        QStringList expected;
        for (int number : programSoundNumbers())
            expected.append(QStringLiteral("%1.wav").arg(number));
        expected.sort();
        QCOMPARE(QDir(QStringLiteral(":/sounds")).entryList(QDir::Files, QDir::Name), expected);
        QCOMPARE(programSoundNumbers().size(), 35);
    }

    // The note table: white keys A1 to B3 as 200-215 and C4 to D6 as 222-237, tuned to A4 = 440 Hz.
    void noteTableRunsOverTheWhiteKeys()
    {
        static constexpr int whiteSteps[] = {2, 1, 2, 2, 1, 2, 2}; // A-B, B-C, C-D, D-E, E-F, F-G, G-A
        QCOMPARE(noteSounds.front().midiKey, 33); // A1
        for (std::size_t i = 1; i < noteSounds.size(); ++i)
            QCOMPARE(noteSounds[i].midiKey - noteSounds[i - 1].midiKey, whiteSteps[(i - 1) % 7]);
        for (int number = 200; number <= 237; ++number)
            QCOMPARE(findNoteSound(number) != nullptr, number < 216 || number > 221);
        QCOMPARE(QString::fromLatin1(findNoteSound(215)->pitch), QStringLiteral("B3"));
        QCOMPARE(QString::fromLatin1(findNoteSound(222)->pitch), QStringLiteral("C4"));
        QCOMPARE(noteSoundFrequency(227), 440.0);
        QVERIFY(std::abs(noteSoundFrequency(222) - 261.6256) < 0.001);
        QCOMPARE(noteSoundFrequency(101), 0.0);
    }

    void everySoundHasTheWaveFormat_data()
    {
        QTest::addColumn<int>("number");
        for (int number : programSoundNumbers())
            QTest::addRow("%d %s", number, qPrintable(pitchName(number))) << number;
    }
    // PCM, 44.1 kHz, 16-bit, stereo, short; it starts and ends at silence so it makes no click,
    // and it never reaches full scale.
    void everySoundHasTheWaveFormat()
    {
        QFETCH(int, number);
        const std::optional<Wave> wave = readWave(soundResource(number));
        QVERIFY(wave);
        QCOMPARE(wave->format, 1);
        QCOMPARE(wave->rate, kRate);
        QCOMPARE(wave->bits, 16);
        QCOMPARE(wave->channels, 2);
        const bool note = findNoteSound(number) != nullptr;
        QVERIFY2(wave->seconds() >= (note ? 1.0 : 0.3) && wave->seconds() <= 1.5,
                 qPrintable(QStringLiteral("%1 s").arg(wave->seconds())));

        constexpr int nearSilence = 33; // -60 dBFS
        const auto& s = wave->samples;
        for (std::size_t i = 0; i < 4; ++i) {
            QVERIFY2(std::abs(s[i]) <= nearSilence, "the first samples are not silent");
            QVERIFY2(std::abs(s[s.size() - 1 - i]) <= nearSilence, "the last samples are not silent");
        }
        const auto [low, high] = std::minmax_element(s.begin(), s.end());
        QVERIFY(*low > -32000 && *high < 32000);
    }

    void everyNoteSoundsItsPitch_data()
    {
        QTest::addColumn<int>("number");
        for (const NoteSound& note : noteSounds)
            QTest::addRow("%d %s", note.number, note.pitch) << note.number;
    }
    // The heard pitch is the table's within a quarter tone, so a sound carried under the wrong
    // number (a neighbouring key, an octave off) is caught.
    void everyNoteSoundsItsPitch()
    {
        QFETCH(int, number);
        const std::optional<Wave> wave = readWave(soundResource(number));
        QVERIFY(wave);
        const double expected = noteSoundFrequency(number);
        const std::vector<double> x = wave->mono();
        // Twice in the tone, past the hammer's noise: early, and when it has settled.
        for (double at : {0.1, 0.4}) {
            const double heard = estimatePitch(x, std::size_t(at * kRate));
            QVERIFY2(std::abs(cents(heard, expected)) < 50,
                     qPrintable(QStringLiteral("at %1 s: heard %2 Hz, the table says %3 Hz")
                                    .arg(at)
                                    .arg(heard, 0, 'f', 2)
                                    .arg(expected, 0, 'f', 2)));
        }
    }

    // The pitch reading follows the period, not the loudest partial: a tone with no fundamental
    // at all reads at its fundamental, and a neighbouring key is told apart.
    void pitchReadingFollowsThePeriod()
    {
        const double fundamental = keyFrequency(33); // A1, 55 Hz
        std::vector<double> tone(kRate / 2);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const double t = double(i) / kRate;
            for (int partial = 2; partial <= 8; ++partial)
                tone[i] += std::sin(2 * std::numbers::pi * fundamental * partial * t) / partial;
        }
        QVERIFY(std::abs(cents(periodPitch(tone, 0), fundamental)) < 5);
        QVERIFY(std::abs(cents(estimatePitch(tone, 0), fundamental)) < 5);
        QVERIFY(std::abs(cents(estimatePitch(tone, 0), keyFrequency(35))) > 150);
    }

    // Notes and effects come at one loudness, each measured on its loudest 400 ms: none stands
    // out from the others by more than 2 LU, so a cheer that swells after its attack is no louder
    // than the notes around it.
    void everySoundSharesOneLoudness()
    {
        std::vector<std::pair<double, int>> levels;
        for (int number : programSoundNumbers()) {
            const std::optional<Wave> wave = readWave(soundResource(number));
            QVERIFY(wave);
            levels.emplace_back(tools::loudestLoudness(stereoOf(*wave)), number);
        }
        QCOMPARE(levels.size(), noteSounds.size() + 3);
        std::vector<std::pair<double, int>> sorted = levels;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2].first;
        for (const auto& [level, number] : levels) {
            QVERIFY2(std::abs(level - median) < 2.0,
                     qPrintable(QStringLiteral("%1 (%2): %3 LU against %4 LU")
                                    .arg(number)
                                    .arg(pitchName(number))
                                    .arg(level, 0, 'f', 1)
                                    .arg(median, 0, 'f', 1)));
        }
    }

    void loudnessReadsTheLoudestStretch_data()
    {
        QTest::addColumn<double>("quietFirst");
        QTest::addColumn<double>("expected");
        // A full-scale 997 Hz sine in both channels reads 0 LUFS by the standard's calibration.
        QTest::newRow("steady full scale") << 0.0 << 0.0;
        // A swell after a soft attack is what is heard: the first 400 ms would read 20 dB lower.
        QTest::newRow("soft start then a swell") << 0.6 << 0.0;
    }
    // The measure that matches the sounds: the loudest 400 ms, weighted as the ear hears, wherever
    // it lies in the sound.
    void loudnessReadsTheLoudestStretch()
    {
        QFETCH(double, quietFirst);
        QFETCH(double, expected);
        tools::StereoBuffer sound;
        if (quietFirst > 0)
            addSine(sound, 997, 0.1, 0, quietFirst);
        addSine(sound, 997, 1.0, quietFirst, 0.5);
        const double loudness = tools::loudestLoudness(sound);
        QVERIFY2(std::abs(loudness - expected) < 0.15, qPrintable(QString::number(loudness)));
    }

    // Without an audio output the player says so once and stays silent, however many lines the
    // audio libraries would print; playing never fails or waits, and it shuts down cleanly.
    void playerWithoutAudioOutputRunsSilentWithOneLine()
    {
        // Every way out is closed: no sound server runs, and ALSA knows no device at all.
        const QTemporaryDir nowhere;
        QFile emptyAlsaSettings(nowhere.filePath(QStringLiteral("alsa.conf")));
        QVERIFY(emptyAlsaSettings.open(QIODevice::WriteOnly));
        emptyAlsaSettings.close();
        const ScopedEnvironment noServer("PULSE_SERVER", "unix:" + QFile::encodeName(nowhere.filePath(QStringLiteral("none"))));
        const ScopedEnvironment noCard("ALSA_CONFIG_PATH", QFile::encodeName(emptyAlsaSettings.fileName()));
        QStringList lines;
        {
            CapturedStderr err;
            {
                SoundPlayer player;
                player.load();
                QTRY_VERIFY(player.isSilent()); // the sound thread looks for the output
                player.load();
                for (int number : programSoundNumbers())
                    player.play(number);
                player.play(999);
                QTest::qWait(50);
            }
            lines = err.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        QVERIFY2(lines.size() == 1, qPrintable(lines.join(QStringLiteral(" | "))));
        // No server at all is not a hung one.
        QVERIFY2(lines.first().startsWith(QStringLiteral("Kadenzola: no audio output (no sound server; ALSA: ")),
                 qPrintable(lines.first()));
    }

    // A new sound cuts the one playing; the same sound again starts over; a number that the
    // program does not carry plays nothing.
    void newSoundCutsThePlayingOne()
    {
        const SoundBank bank = SoundBank::load({200, 227});
        QVERIFY(bank.isLoaded(200) && bank.isLoaded(227) && !bank.isLoaded(216));
        Voice voice;
        const auto now = std::chrono::steady_clock::now();
        voice.start(bank.find(200), now);
        QVERIFY(voice.isPlaying(bank.find(200)));
        std::vector<std::uint8_t> out(4096);
        voice.fill(out.data(), out.size());
        voice.start(bank.find(227), now);
        QVERIFY(!voice.isPlaying(bank.find(200)));
        QVERIFY(voice.isPlaying(bank.find(227)));
        voice.fill(out.data(), out.size());
        voice.start(bank.find(227), now);
        voice.fill(out.data(), out.size());
        QVERIFY(std::memcmp(out.data(), bank.find(227)->constData(), out.size()) == 0); // from its start again
        voice.start(bank.find(216), now);
        QVERIFY(!voice.isPlaying());
    }

    void voiceHandsOverTheSoundThenSilence_data()
    {
        QTest::addColumn<int>("clickedMsAgo");
        QTest::addColumn<int>("soundBytes");
        QTest::addColumn<int>("expectedSoundBytes");
        QTest::addColumn<bool>("playsOn");
        QTest::newRow("just clicked, longer than the hand-over") << 0 << 8192 << 4096 << true;
        QTest::newRow("its end, then silence") << 0 << 1000 << 1000 << false;
        // What is handed over now is heard a buffer later: past 300 ms of the click, it is dropped.
        QTest::newRow("still in time") << int((kLatestStart - kStreamBuffer).count()) - 50 << 8192 << 4096 << true;
        QTest::newRow("too late to be heard in time") << int((kLatestStart - kStreamBuffer).count()) + 20 << 8192 << 0 << false;
    }
    // The output's thread takes the sound's samples as it asks, silence after them, and nothing
    // of a sound whose first samples come too late.
    void voiceHandsOverTheSoundThenSilence()
    {
        QFETCH(int, clickedMsAgo);
        QFETCH(int, soundBytes);
        QFETCH(int, expectedSoundBytes);
        QFETCH(bool, playsOn);
        QByteArray sound(soundBytes, Qt::Uninitialized);
        for (int i = 0; i < soundBytes; ++i)
            sound[i] = char(1 + i % 100);
        Voice voice;
        voice.start(&sound, std::chrono::steady_clock::now() - std::chrono::milliseconds(clickedMsAgo));
        std::vector<std::uint8_t> out(4096, 0xff);
        voice.fill(out.data(), out.size());
        const auto soundEnd = out.begin() + expectedSoundBytes;
        QVERIFY(std::equal(out.begin(), soundEnd, sound.begin()));
        QVERIFY(std::all_of(soundEnd, out.end(), [](std::uint8_t b) { return b == 0; }));
        QCOMPARE(voice.isPlaying(), playsOn);
    }
};

QTEST_MAIN(SoundsTest)
#include "tst_sounds.moc"
