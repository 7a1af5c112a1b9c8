#include "sound/alsa_stream.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <cstdlib>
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

// How long the feeder waits for room in the device before it looks whether it is to stop.
constexpr int kLookMs = 50;

// The type ALSA's settings give the device ("hw", "plug", "pulse"...), or nothing.
QString settingsType(const char* name)
{
    snd_config_t* device = nullptr;
    snd_config_t* type = nullptr;
    const char* text = nullptr;
    if (!snd_config || snd_config_search_definition(snd_config, "pcm", name, &device) < 0)
        return {};
    QString found;
    if (snd_config_search(device, "type", &type) == 0 && snd_config_get_string(type, &text) == 0)
        found = QString::fromUtf8(text);
    snd_config_delete(device);
    return found;
}

// The device as ALSA describes it: the sound card it plays on, or else the plug-in it goes
// through, which may well be a sound server's ("pulse", "pipewire", "jack").
QString describe(snd_pcm_t* device)
{
    QString card;
    snd_pcm_info_t* info = nullptr;
    if (snd_pcm_info_malloc(&info) == 0) {
        char* name = nullptr;
        if (snd_pcm_info(device, info) == 0 && snd_pcm_info_get_card(info) >= 0
            && snd_card_get_name(snd_pcm_info_get_card(info), &name) == 0) {
            card = QString::fromUtf8(name);
            std::free(name);
        }
        snd_pcm_info_free(info);
    }
    QString what;
    if (!card.isEmpty()) {
        what = QStringLiteral("the sound card \"%1\"").arg(card);
    } else {
        const QString type = settingsType(AlsaStream::kDevice);
        what = QStringLiteral("through ALSA's \"%1\" plug-in")
                   .arg(type.isEmpty() ? QString::fromUtf8(snd_pcm_type_name(snd_pcm_type(device))) : type);
    }
    return QStringLiteral("ALSA's \"%1\" device, %2").arg(QLatin1String(AlsaStream::kDevice), what);
}

} // namespace

AlsaStream::AlsaStream(Voice& voice) : m_voice(voice) {}

AlsaStream::~AlsaStream() { close(); }

bool AlsaStream::open(QString* reason)
{
    if (m_device)
        return true;
    snd_lib_error_set_handler(&quietAlsa);
    snd_pcm_t* device = nullptr;
    // Opened without waiting, as a device another program holds would keep us waiting, and fed
    // without waiting either.
    int error = snd_pcm_open(&device, kDevice, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    snd_pcm_uframes_t buffer = 0, period = 0;
    if (error >= 0)
        error = snd_pcm_set_params(device, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, SoundFormat::channels,
                                   SoundFormat::rate, 1, unsigned(std::chrono::microseconds(kStreamBuffer).count()));
    if (error >= 0)
        error = snd_pcm_get_params(device, &buffer, &period);
    if (error < 0) {
        if (device)
            snd_pcm_close(device);
        *reason = alsaReason(error);
        return false;
    }
    m_device = device;
    m_description = describe(device);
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
    m_feeder.join(); // it waits kLookMs at most before it looks again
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
            // The device is opened without blocking, so a device held up (one that goes to a
            // sound server that hangs) never keeps the feeder from stopping.
            if (written == -EAGAIN) {
                snd_pcm_wait(m_device, kLookMs);
                continue;
            }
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
