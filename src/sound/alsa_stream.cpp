#include "sound/alsa_stream.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <vector>

#include "sound/sound_bank.h"
#include "sound/voice.h"

namespace kz {

namespace {

// ALSA prints a dozen lines of its own when a machine has no sound card; the reason returned says
// the same in one.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

QString alsaReason(int error) { return QStringLiteral("ALSA: %1").arg(QString::fromUtf8(snd_strerror(error))); }

} // namespace

AlsaStream::AlsaStream(Voice& voice) : m_voice(voice) {}

AlsaStream::~AlsaStream() { close(); }

bool AlsaStream::open(QString* reason)
{
    if (m_device)
        return true;
    snd_lib_error_set_handler(&quietAlsa);
    snd_pcm_t* device = nullptr;
    // Opened without waiting, as a device another program holds would keep us waiting.
    int error = snd_pcm_open(&device, kDevice, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    snd_pcm_uframes_t buffer = 0, period = 0;
    if (error >= 0)
        error = snd_pcm_set_params(device, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, SoundFormat::channels,
                                   SoundFormat::rate, 1, unsigned(std::chrono::microseconds(kStreamBuffer).count()));
    if (error >= 0)
        error = snd_pcm_get_params(device, &buffer, &period);
    if (error >= 0)
        error = snd_pcm_nonblock(device, 0);
    if (error < 0) {
        if (device)
            snd_pcm_close(device);
        *reason = alsaReason(error);
        return false;
    }
    m_device = device;
    m_stopping = false;
    m_lost = false;
    m_feeder = std::thread(&AlsaStream::feed, this, std::size_t(period));
    return true;
}

void AlsaStream::close()
{
    if (!m_device)
        return;
    m_stopping = true;
    m_feeder.join(); // it hands over one period at most before it looks again
    snd_pcm_drop(m_device);
    snd_pcm_close(m_device);
    m_device = nullptr;
    m_lost = false;
}

void AlsaStream::feed(std::size_t framesPerWrite)
{
    pthread_setname_np(pthread_self(), "Kadenzola alsa");
    std::vector<std::uint8_t> period(framesPerWrite * SoundFormat::bytesPerFrame);
    while (!m_stopping) {
        m_voice.fill(period.data(), period.size());
        for (std::size_t done = 0; done < framesPerWrite && !m_stopping;) {
            snd_pcm_sframes_t written =
                snd_pcm_writei(m_device, period.data() + done * SoundFormat::bytesPerFrame, framesPerWrite - done);
            if (written < 0)
                written = snd_pcm_recover(m_device, int(written), 1);
            if (written < 0) {
                m_lost = true;
                return;
            }
            done += std::size_t(written);
        }
    }
}

} // namespace kz
