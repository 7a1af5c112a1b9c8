#include "common/sound_bank.h"

#include <QFile>
#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include "common/problem_report.h"
#include "common/sound_player.h"

namespace kz {

namespace {

constexpr int kRate = 44100; // the carried sounds' own format, so loading converts nothing
constexpr int kChannels = 2;
constexpr int kFramesPerBuffer = 1024; // 23 ms: a click is heard at once, and slow machines keep up
constexpr int kChannel = 0;            // the one mixing channel

// ALSA prints a dozen lines of its own when a machine has no sound card; what SDL reports says
// the same in one.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

QString sdlError() { return QString::fromUtf8(SDL_GetError()); }

// Audio, and the events that say when an opened output goes away.
constexpr Uint32 kSubsystems = SDL_INIT_AUDIO | SDL_INIT_EVENTS;

bool openOutput(QString* reason)
{
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kFramesPerBuffer, nullptr, 0) != 0) {
        *reason = sdlError();
        return false;
    }
    Mix_AllocateChannels(1);
    return true;
}

} // namespace

std::unique_ptr<SoundBank> SoundBank::open(const QList<int>& numbers, const QString& programName, QString* reason)
{
    snd_lib_error_set_handler(&quietAlsa);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, programName.toUtf8().constData());
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        *reason = sdlError();
        return nullptr;
    }
    if (!openOutput(reason)) {
        SDL_QuitSubSystem(kSubsystems);
        return nullptr;
    }
    std::unique_ptr<SoundBank> bank(new SoundBank);
    bank->load(numbers);
    return bank;
}

SoundBank::~SoundBank()
{
    Mix_HaltChannel(-1);
    for (const auto& [number, chunk] : m_chunks)
        Mix_FreeChunk(chunk);
    if (m_open)
        Mix_CloseAudio();
    SDL_QuitSubSystem(kSubsystems);
}

// One line, however many sounds fail: they all come from the same resources.
void SoundBank::load(const QList<int>& numbers)
{
    bool reported = false;
    for (int number : numbers) {
        QFile file(soundResource(number));
        const QByteArray wave = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        Mix_Chunk* chunk = wave.isEmpty() ? nullptr : Mix_LoadWAV_RW(SDL_RWFromConstMem(wave.constData(), int(wave.size())), 1);
        if (chunk) {
            m_chunks.emplace(number, chunk);
        } else if (!reported) {
            reported = true;
            reportProblem(QStringLiteral("cannot load the sound %1; it stays silent").arg(soundResource(number)));
        }
    }
}

void SoundBank::play(int number)
{
    const auto it = m_chunks.find(number);
    if (it == m_chunks.end())
        return;
    Mix_HaltChannel(kChannel);
    Mix_PlayChannel(kChannel, it->second, 0);
}

bool SoundBank::outputLost()
{
    // Only audio events come here; reading them all keeps the queue empty.
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (event.type == SDL_AUDIODEVICEREMOVED && !event.adevice.iscapture)
            m_lost = true;
    }
    return m_lost;
}

bool SoundBank::reopen(QString* reason)
{
    if (m_open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        m_open = false;
    }
    m_open = openOutput(reason);
    m_lost = !m_open;
    return m_open;
}

bool SoundBank::isPlaying(int number) const
{
    const auto it = m_chunks.find(number);
    return it != m_chunks.end() && Mix_Playing(kChannel) && Mix_GetChunk(kChannel) == it->second;
}

} // namespace kz
