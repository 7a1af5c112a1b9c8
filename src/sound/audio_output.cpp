#include "sound/audio_output.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "sound/audio_system.h"
#include "sound/sound_bank.h"
#include "sound/sound_server_probe.h"

namespace kz {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The sound is handed over 12 ms at a time into a 35 ms stream buffer, so the stream keeps about
// 23 ms in hand between two hand-overs and a click is heard about 35 ms later. Left to itself, the
// audio system asks for a buffer of one hand-over, which it lets run dry before filling it again:
// the sound server's few milliseconds are then all that stands between a busy moment and a gap.
constexpr int kFramesPerBuffer = 512;
constexpr milliseconds kStreamBuffer(35);

// A sound server answers in milliseconds; one that takes this long hangs, and is asked again later.
constexpr milliseconds kServerPatience(1000);
// A sound thread left behind by its player ends once its sound server lets it go.
constexpr milliseconds kAudioSystemPatience(5000);

// The learner may choose the audio system's drivers (SDL_AUDIODRIVER): the sound server is asked
// first only when its driver is among them.
bool soundServerMayBeTaken()
{
    const QByteArray chosen = qgetenv("SDL_AUDIODRIVER");
    return chosen.isEmpty() || chosen.contains("pulseaudio");
}

} // namespace

void requestSoundServerBuffer()
{
    // PulseAudio's clients, PipeWire's stand-in for it among them, take the buffer from here.
    setenv("PULSE_LATENCY_MSEC", QByteArray::number(qlonglong(kStreamBuffer.count())).constData(), 0);
}

AudioOutput::AudioOutput(const QString& programName) : m_programName(programName.toUtf8()) {}

AudioOutput::~AudioOutput() { close(); }

bool AudioOutput::open(QString* reason)
{
    if (m_device != 0)
        return true;
    // The audio system is started only on a sound server that answers and has an output: on a
    // hung one it would wait half a minute and then settle on the sound card for good.
    AudioDrivers drivers = AudioDrivers::Any;
    const SoundServerAnswer answer =
        soundServerMayBeTaken() ? askSoundServer(m_programName, kServerPatience) : SoundServerAnswer::NoServer;
    switch (answer) {
    case SoundServerAnswer::NoAnswer:
        *reason = QStringLiteral("PulseAudio does not answer");
        return false;
    case SoundServerAnswer::NoOutput:
        *reason = QStringLiteral("PulseAudio has no output device");
        return false;
    case SoundServerAnswer::HasOutput:
        drivers = AudioDrivers::SoundServer;
        break;
    case SoundServerAnswer::NoServer:
        break;
    }
    m_audioSystem = AudioSystem::start(m_programName, drivers, kAudioSystemPatience, reason);
    if (m_audioSystem && openDevice(reason))
        return true;
    m_audioSystem.reset();
    return false;
}

void AudioOutput::close()
{
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_sound = nullptr;
    m_audioSystem.reset();
}

bool AudioOutput::isLost() const
{
    // The audio system stops a device that went away, and only that one.
    return m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

void AudioOutput::play(const QByteArray* sound, SteadyClock::time_point clickedAt)
{
    if (m_device == 0)
        return;
    SDL_LockAudioDevice(m_device);
    m_sound = sound;
    m_played = 0;
    // What is handed over now is heard once the stream buffer ahead of it has played.
    m_startBy = clickedAt + kLatestStart - kStreamBuffer;
    SDL_UnlockAudioDevice(m_device);
}

bool AudioOutput::isPlaying(const QByteArray* sound) const
{
    if (m_device == 0)
        return false;
    SDL_LockAudioDevice(m_device);
    const bool playing = m_sound && (!sound || m_sound == sound);
    SDL_UnlockAudioDevice(m_device);
    return playing;
}

// On the audio system's own thread: the rest of the sound, then silence. A sound not begun in time
// (this thread was held by a sound server that hung) is dropped.
void AudioOutput::fill(void* self, std::uint8_t* stream, int length)
{
    auto* output = static_cast<AudioOutput*>(self);
    if (output->m_sound && output->m_played == 0 && SteadyClock::now() > output->m_startBy)
        output->m_sound = nullptr;
    qsizetype copied = 0;
    if (const QByteArray* sound = output->m_sound) {
        copied = std::min<qsizetype>(length, sound->size() - output->m_played);
        std::memcpy(stream, sound->constData() + output->m_played, std::size_t(copied));
        output->m_played += copied;
        if (output->m_played >= sound->size())
            output->m_sound = nullptr;
    }
    std::memset(stream + copied, 0, std::size_t(length - copied));
}

bool AudioOutput::openDevice(QString* reason)
{
    SDL_AudioSpec wanted{};
    wanted.freq = SoundFormat::rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = SoundFormat::channels;
    wanted.samples = kFramesPerBuffer;
    wanted.callback = &AudioOutput::fill;
    wanted.userdata = this;
    // Nothing may change: the audio system converts for the card, so the sounds play as kept.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_device == 0) {
        *reason = AudioSystem::whyNoOutput();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

} // namespace kz
