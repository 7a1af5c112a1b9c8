#include "common/audio_output.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/sound_bank.h"

namespace kz {

namespace {

// The sound is handed over 12 ms at a time into a 35 ms stream buffer, so the stream keeps about
// 23 ms in hand between two hand-overs and a click is heard about 35 ms later. Left to itself, the
// audio system asks for a buffer of one hand-over, which it lets run dry before filling it again:
// the sound server's few milliseconds are then all that stands between a busy moment and a gap.
constexpr int kFramesPerBuffer = 512;
constexpr char kStreamBufferMs[] = "35";

// ALSA prints a dozen lines of its own when a machine has no sound card; what SDL reports says
// the same in one.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

QString sdlError() { return QString::fromUtf8(SDL_GetError()); }

// The audio system tries the sound servers first and the sound card after them: the server it
// passed over on the way to the driver it took, by name, or empty when it took a server.
QString soundServerPassedOver()
{
    const char* taken = SDL_GetCurrentAudioDriver();
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* driver = SDL_GetAudioDriver(i);
        if (taken && std::strcmp(driver, taken) == 0)
            return {};
        if (std::strcmp(driver, "pulseaudio") == 0)
            return QStringLiteral("PulseAudio");
        if (std::strcmp(driver, "pipewire") == 0)
            return QStringLiteral("PipeWire");
    }
    return {};
}

// Why there is no output. Past a sound server that did not answer, the card's error would only
// hide what went wrong.
QString whyNoOutput()
{
    const QString server = soundServerPassedOver();
    return server.isEmpty() ? sdlError() : QStringLiteral("%1 does not answer").arg(server);
}

} // namespace

void requestSoundServerBuffer()
{
    // PulseAudio's clients, PipeWire's stand-in for it among them, take the buffer from here.
    setenv("PULSE_LATENCY_MSEC", kStreamBufferMs, 0);
}

AudioOutput::AudioOutput(const QString& programName) : m_programName(programName.toUtf8()) {}

AudioOutput::~AudioOutput()
{
    close();
    stopAudioSystem();
}

bool AudioOutput::open(QString* reason)
{
    if (m_device != 0)
        return true;
    // After a rest the audio system still reaches its server: opening the device is all it takes.
    if (m_audioSystemUp && openDevice(reason))
        return true;
    // Started anew, the audio system looks again for a sound server that came, or came back.
    stopAudioSystem();
    if (startAudioSystem(reason) && openDevice(reason))
        return true;
    stopAudioSystem();
    return false;
}

void AudioOutput::close()
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);
    m_device = 0;
    m_sound = nullptr;
}

bool AudioOutput::isLost() const
{
    // The audio system stops a device that went away, and only that one.
    return m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

void AudioOutput::play(const QByteArray* sound)
{
    if (m_device == 0)
        return;
    SDL_LockAudioDevice(m_device);
    m_sound = sound;
    m_played = 0;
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

// On the audio system's own thread: the rest of the sound, then silence.
void AudioOutput::fill(void* self, std::uint8_t* stream, int length)
{
    auto* output = static_cast<AudioOutput*>(self);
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

bool AudioOutput::startAudioSystem(QString* reason)
{
    snd_lib_error_set_handler(&quietAlsa);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, m_programName.constData());
    m_audioSystemUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!m_audioSystemUp)
        *reason = whyNoOutput();
    return m_audioSystemUp;
}

void AudioOutput::stopAudioSystem()
{
    if (m_audioSystemUp)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_audioSystemUp = false;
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
        *reason = whyNoOutput();
        return false;
    }
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

} // namespace kz
