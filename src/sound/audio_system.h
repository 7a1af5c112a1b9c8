#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

namespace kz {

// The audio system's drivers to try: the sound server's alone, or every one in the audio system's
// own order (the sound server first, then the sound card).
enum class AudioDrivers { SoundServer, Any };

// SDL's audio system, of which a process has one. One output at a time starts it and owns it while
// it lives; it stops it as it goes, so that nothing of it runs between two outputs, and the next
// owner finds the sound server anew. A new owner waits until the last one has stopped it, which a
// sound thread left behind by its player (held by a hung sound server) may do late.
class AudioSystem {
public:
    // Starts the audio system as `programName` once no other output owns it, waiting `patience` at
    // most; null, with why, when it cannot.
    static std::unique_ptr<AudioSystem> start(const QByteArray& programName, AudioDrivers drivers,
                                              std::chrono::milliseconds patience, QString* reason);
    // Stops it, and lets the next owner start it.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Why there is no output, after the audio system or one of its devices failed.
    static QString whyNoOutput();

private:
    AudioSystem() = default;
};

} // namespace kz
