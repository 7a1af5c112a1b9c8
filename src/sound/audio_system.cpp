#include "sound/audio_system.h"

#include <SDL.h>
#include <alsa/asoundlib.h>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace kz {

namespace {

// Who holds the process's one audio system.
struct Ownership {
    std::mutex mutex;
    std::condition_variable released;
    bool owned = false;
};

// Never destroyed: a sound thread that its player left behind may still let go of it as the
// process ends.
Ownership& ownership()
{
    static auto* const one = new Ownership;
    return *one;
}

bool takeOwnership(std::chrono::milliseconds patience)
{
    Ownership& one = ownership();
    std::unique_lock lock(one.mutex);
    if (!one.released.wait_for(lock, patience, [&] { return !one.owned; }))
        return false;
    one.owned = true;
    return true;
}

void giveUpOwnership()
{
    Ownership& one = ownership();
    std::lock_guard lock(one.mutex);
    one.owned = false;
    one.released.notify_all();
}

// ALSA prints a dozen lines of its own when a machine has no sound card; what SDL reports says
// the same in one.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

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

} // namespace

std::unique_ptr<AudioSystem> AudioSystem::start(const QByteArray& programName, AudioDrivers drivers,
                                                std::chrono::milliseconds patience, QString* reason)
{
    if (!takeOwnership(patience)) {
        *reason = QStringLiteral("the audio system is still held by an output that is closing");
        return nullptr;
    }
    snd_lib_error_set_handler(&quietAlsa);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, programName.constData());
    // A driver the learner names in SDL_AUDIODRIVER still comes first: the environment outranks this.
    if (drivers == AudioDrivers::SoundServer)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio");
    else
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *reason = whyNoOutput();
        giveUpOwnership();
        return nullptr;
    }
    return std::unique_ptr<AudioSystem>(new AudioSystem);
}

AudioSystem::~AudioSystem()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    giveUpOwnership();
}

QString AudioSystem::whyNoOutput()
{
    // Past a sound server that did not answer, the card's error would only hide what went wrong.
    const QString server = soundServerPassedOver();
    return server.isEmpty() ? QString::fromUtf8(SDL_GetError()) : QStringLiteral("%1 does not answer").arg(server);
}

} // namespace kz
