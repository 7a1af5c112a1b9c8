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
    void close();
    bool isOpen() const { return m_device != nullptr; }
    // Whether the device went away while open (a card unplugged).
    bool isLost() const { return m_lost; }

private:
    void feed(std::size_t framesPerWrite);

    Voice& m_voice;
    snd_pcm_t* m_device = nullptr;
    std::thread m_feeder;
    std::atomic<bool> m_stopping = false;
    std::atomic<bool> m_lost = false;
};

} // namespace kz
