#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <thread>

typedef struct _snd_pcm snd_pcm_t;

namespace kz {

class Voice;

// The sound card's own output through ALSA, for a machine with no sound server: ALSA's default
// device, 16-bit stereo at 44.1 kHz, fed by one voice on a thread of its own that lives only while
// the device is open.
class AlsaStream {
public:
    static constexpr const char* kDevice = "default";

    explicit AlsaStream(Voice& voice);
    ~AlsaStream();
    AlsaStream(const AlsaStream&) = delete;
    AlsaStream& operator=(const AlsaStream&) = delete;

    // Opens the device and starts feeding it; false, with ALSA's reason, when it cannot.
    bool open(QString* reason);
    // Stops feeding the device and closes it. A device that goes to a sound server (ALSA's
    // PulseAudio plug-in) waits on that server as it closes: on a hung one, until its library
    // gives up on it.
    void close();
    bool isOpen() const { return m_device != nullptr; }
    // Whether the device went away while open (a card unplugged).
    bool isLost() const { return m_lost; }
    // The open device, as ALSA describes it: its card's name, or the plug-in it goes through.
    QString description() const { return m_description; }

private:
    void feed(std::size_t framesPerWrite);

    Voice& m_voice;
    snd_pcm_t* m_device = nullptr;
    std::thread m_feeder;
    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_lost = false;
    QString m_description;
};

} // namespace kz
