#include "sound/sound_bank.h"

#include <QFile>

#include "forms/problem_report.h"
#include "sound/sound_list.h"
#include "sound/wave_data.h"

namespace kz {

namespace {

// A WAV file's samples; empty when it cannot be read or is not in the sound format, which every
// carried sound is, so that playing one stays a plain copy.
QByteArray readSound(const QString& resource)
{
    QFile file(resource);
    const std::optional<WaveData> wave = file.open(QIODevice::ReadOnly) ? parseWave(file.readAll()) : std::nullopt;
    if (!wave || wave->format != 1 || wave->bits != 16 || wave->channels != SoundFormat::channels
        || wave->rate != SoundFormat::rate)
        return {};
    // Whole frames only, so that a sound never ends half-way through one.
    return wave->samples.first(wave->samples.size() - wave->samples.size() % SoundFormat::bytesPerFrame);
}

} // namespace

SoundBank SoundBank::load(const QList<int>& numbers)
{
    SoundBank bank;
    bool reported = false; // they all come from the same resources: one line says it
    for (int number : numbers) {
        QByteArray sound = readSound(soundResource(number));
        if (!sound.isEmpty()) {
            bank.m_sounds.emplace(number, std::move(sound));
        } else if (!reported) {
            reported = true;
            reportProblem(QStringLiteral("cannot load the sound %1; it stays silent").arg(soundResource(number)));
        }
    }
    return bank;
}

const QByteArray* SoundBank::find(int number) const
{
    const auto it = m_sounds.find(number);
    return it == m_sounds.end() ? nullptr : &it->second;
}

} // namespace kz
