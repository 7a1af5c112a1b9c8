#include <QDir>
#include <QFile>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "common/held_messages.h"
#include "common/note_sounds.h"
#include "common/sound_bank.h"
#include "common/sound_player.h"
#include "finishing.h"
#include "fixture/captured_stderr.h"

using namespace kz;
using kz::test::CapturedStderr;

namespace {

constexpr int kRate = 44100;

// What a carried wave holds: its format fields and its samples, interleaved.
struct Wave {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<qint16> samples;

    double seconds() const { return channels ? double(samples.size()) / channels / rate : 0; }
    // The channels mixed, in [-1, 1].
    std::vector<double> mono() const
    {
        const auto count = std::size_t(std::max(channels, 1));
        std::vector<double> out(samples.size() / count, 0.0);
        for (std::size_t i = 0; i < out.size() * count; ++i)
            out[i / count] += samples[i] / 32768.0 / double(count);
        return out;
    }
};

// Reads a RIFF WAVE file chunk by chunk; nothing when it is not one or has no 16-bit data.
std::optional<Wave> readWave(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    Wave wave;
    bool hasData = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4), body = at + 8;
        if (body + size > bytes.size())
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            wave.format = u16(body);
            wave.channels = u16(body + 2);
            wave.rate = int(u32(body + 4));
            wave.bits = u16(body + 14);
        } else if (id == "data" && wave.bits == 16) {
            wave.samples.resize(std::size_t(size / 2));
            for (qsizetype i = 0; i < size / 2; ++i)
                wave.samples[std::size_t(i)] = qint16(u16(body + 2 * i));
            hasData = true;
        }
        at = body + size + (size & 1);
    }
    return hasData ? std::optional(wave) : std::nullopt;
}

// The period of a tone from its normalised square difference (McLeod's method): how alike the
// wave is to itself one lag later, with the lag's energy as the scale, so a decaying tone reads
// as true as a steady one. The first high peak is the period: it follows the period, not the
// strongest partial, so a low piano note whose fundamental is weak still reads right. A piano's
// upper partials run sharp, so the period reads up to some 40 cents above the fundamental.
double periodPitch(const std::vector<double>& x, std::size_t start)
{
    constexpr std::size_t window = 4096;
    constexpr std::size_t maxLag = kRate / 40;
    constexpr double peakShare = 0.9; // of the highest peak
    if (x.size() < start + window + maxLag + 1)
        return 0;
    std::vector<double> nsdf(maxLag + 2, 0.0);
    for (std::size_t lag = 0; lag <= maxLag + 1; ++lag) {
        double product = 0, energy = 0;
        for (std::size_t j = start; j < start + window; ++j) {
            product += x[j] * x[j + lag];
            energy += x[j] * x[j] + x[j + lag] * x[j + lag];
        }
        nsdf[lag] = energy > 0 ? 2 * product / energy : 0;
    }
    // One peak for each stretch above zero, past the first fall below it.
    std::vector<std::size_t> peaks;
    std::size_t lag = 1;
    while (lag <= maxLag && nsdf[lag] > 0)
        ++lag;
    while (lag <= maxLag) {
        while (lag <= maxLag && nsdf[lag] <= 0)
            ++lag;
        std::size_t peak = lag;
        for (; lag <= maxLag && nsdf[lag] > 0; ++lag) {
            if (nsdf[lag] > nsdf[peak])
                peak = lag;
        }
        if (peak <= maxLag)
            peaks.push_back(peak);
    }
    if (peaks.empty())
        return 0;
    const double highest = nsdf[*std::max_element(peaks.begin(), peaks.end(),
                                                   [&](auto a, auto b) { return nsdf[a] < nsdf[b]; })];
    const std::size_t best = *std::find_if(peaks.begin(), peaks.end(),
                                           [&](auto p) { return nsdf[p] >= peakShare * highest; });
    // The true period lies between two lags: a parabola through the peak finds it.
    const double a = nsdf[best - 1], b = nsdf[best], c = nsdf[best + 1];
    const double denominator = a - 2 * b + c;
    const double shift = denominator < 0 ? 0.5 * (a - c) / denominator : 0.0;
    return kRate / (double(best) + shift);
}

// The strength of one frequency in a stretch of wave (Goertzel's recurrence).
double strengthAt(const std::vector<double>& stretch, double frequency)
{
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / kRate);
    double s1 = 0, s2 = 0;
    for (double sample : stretch) {
        const double s0 = sample + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

// The fundamental of a tone: the period's pitch, made exact on the strongest of the first three
// partials near its multiples (a missing fundamental still reads through its second partial).
double estimatePitch(const std::vector<double>& x, std::size_t start)
{
    constexpr std::size_t length = 8192;
    const double coarse = periodPitch(x, start);
    if (coarse <= 0 || x.size() < start + length)
        return coarse;
    std::vector<double> stretch(length); // Hann-windowed, so other partials do not leak in
    for (std::size_t i = 0; i < length; ++i)
        stretch[i] = x[start + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / length));
    double best = coarse, bestStrength = 0;
    for (int partial = 1; partial <= 3; ++partial) {
        for (int cent = -60; cent <= 60; ++cent) {
            const double frequency = partial * coarse * std::exp2(cent / 1200.0);
            const double strength = strengthAt(stretch, frequency);
            if (strength > bestStrength) {
                bestStrength = strength;
                best = frequency / partial;
            }
        }
    }
    return best;
}

double cents(double frequency, double reference) { return 1200.0 * std::log2(frequency / reference); }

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

    // Without an audio output the player says so once and stays silent; playing never fails or
    // waits, and it shuts down cleanly.
    void playerWithoutAudioOutputRunsSilentWithOneLine()
    {
        QStringList lines;
        {
            const HeldMessages quiet; // Qt's own multimedia warnings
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
        QVERIFY2(lines.first().startsWith(QStringLiteral("Kadenzola: no audio output")), qPrintable(lines.first()));
    }

    // A new sound cuts the one playing; the same sound again starts over; a number that the
    // program does not carry changes nothing.
    void newSoundCutsThePlayingOne()
    {
        const HeldMessages quiet; // with no audio output, Qt says so for every sound
        SoundBank bank;
        bank.load({200, 227});
        QTRY_VERIFY(bank.isLoaded(200) && bank.isLoaded(227));
        bank.play(200);
        QVERIFY(bank.isPlaying(200));
        bank.play(227);
        QVERIFY(!bank.isPlaying(200));
        QVERIFY(bank.isPlaying(227));
        bank.play(227);
        QVERIFY(bank.isPlaying(227));
        bank.play(216);
        QVERIFY(bank.isPlaying(227));
        QVERIFY(!bank.isLoaded(216));
    }
};

QTEST_MAIN(SoundsTest)
#include "tst_sounds.moc"
