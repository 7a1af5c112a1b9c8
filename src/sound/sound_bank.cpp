#include "sound/sound_bank.h"

#include <QFile>
#include <SDL.h>

#include "common/problem_report.h"
#include "sound/sound_list.h"

namespace kz {

namespace {

// A WAV file's samples; empty when it cannot be read or is not in the sound format, which every
// carried sound is, so that playing one stays a plain copy.
QByteArray readSound(const QString& resource)
{
    QFile file(resource);
    const QByteArray wave = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (wave.isEmpty() || !SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.constData(), int(wave.size())), 1, &spec, &samples, &length))
        return {};
    QByteArray sound;
    if (spec.format == AUDIO_S16SYS && spec.channels == SoundFormat::channels && spec.freq == SoundFormat::rate)
        sound = QByteArray(reinterpret_cast<const char*>(samples), qsizetype(length));
    SDL_FreeWAV(samples);
    // Whole frames only, so that a sound never ends half-way through one.
    sound.truncate(sound.size() - sound.size() % SoundFormat::bytesPerFrame);
    return sound;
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
