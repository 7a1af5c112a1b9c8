#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

namespace kz {

// Asks the sound server for a stream buffer that keeps enough in hand to ride out a busy moment of
// the machine, unless the learner chose one. It sets the process's environment, read when a
// stream opens: call it before the program starts any thread.
void requestSoundServerBuffer();

class AudioSystem;

// A sound that cannot start within this long of its click is not played: it would answer a click
// long past.
inline constexpr std::chrono::milliseconds kLatestStart{300};

// The machine's audio output, opened in the sound format when there is something to play and
// closed again to let the sound card rest. One voice plays one sound at a time: starting a sound
// cuts the one that plays, and starting the same sound again starts it over. Used from one thread;
// opening may wait as long as the sound server does, so that thread is never the UI's.
// An open output owns the process's audio system, and closing stops it: nothing of it runs while
// the output rests, and each opening asks the sound server first.
class AudioOutput {
public:
    explicit AudioOutput(const QString& programName);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the output if it is not open; false, with why, when there is none (the sound server
    // hangs or has no output device, or no driver of the audio system has one).
    bool open(QString* reason);
    // Closes the output and stops what plays; the next open() finds the sound server again.
    void close();
    bool isOpen() const { return m_device != 0; }
    // Whether this output went away (its sound server ended or restarted, its card was unplugged).
    // Another device coming or going is no concern of ours.
    bool isLost() const;

    // Plays `sound`, which must outlive the output or the next play, for a click at `clickedAt`;
    // nothing when the output is not open, or when the sound could not start within kLatestStart
    // of the click (the sound server held the output up).
    void play(const QByteArray* sound,
              std::chrono::steady_clock::time_point clickedAt = std::chrono::steady_clock::now());
    bool isPlaying(const QByteArray* sound) const;
    bool isSounding() const { return isPlaying(nullptr); }

private:
    static void fill(void* self, std::uint8_t* stream, int length);
    bool openDevice(QString* reason);

    QByteArray m_programName;
    std::unique_ptr<AudioSystem> m_audioSystem;
    std::uint32_t m_device = 0;
    // The voice, guarded by the device's lock: the sound that plays, how far it has come, and by
    // when its first samples must be handed over.
    const QByteArray* m_sound = nullptr;
    qsizetype m_played = 0;
    std::chrono::steady_clock::time_point m_startBy;
};

} // namespace kz
