#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace kz {

// Asks the sound server for a stream buffer that keeps enough in hand to ride out a busy moment of
// the machine, unless the learner chose one. It sets the process's environment, read when a
// stream opens: call it before the program starts any thread.
void requestSoundServerBuffer();

// The machine's audio output, opened in the sound format when there is something to play and
// closed again to let the sound card rest. One voice plays one sound at a time: starting a sound
// cuts the one that plays, and starting the same sound again starts it over. Used from one thread;
// opening may wait as long as the sound server does, so that thread is never the UI's.
class AudioOutput {
public:
    explicit AudioOutput(const QString& programName);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the output if it is not open; false, with why, when there is none.
    bool open(QString* reason);
    // Closes the output and stops what plays; the next open() finds the sound server again.
    void close();
    bool isOpen() const { return m_device != 0; }
    // Whether this output went away (its sound server ended or restarted, its card was unplugged).
    // Another device coming or going is no concern of ours.
    bool isLost() const;

    // Plays `sound`, which must outlive the output or the next play; nothing when the output is
    // not open.
    void play(const QByteArray* sound);
    bool isPlaying(const QByteArray* sound) const;
    bool isSounding() const { return isPlaying(nullptr); }

private:
    static void fill(void* self, std::uint8_t* stream, int length);
    bool startAudioSystem(QString* reason);
    void stopAudioSystem();
    bool openDevice(QString* reason);

    QByteArray m_programName;
    bool m_audioSystemUp = false;
    std::uint32_t m_device = 0;
    // The voice, guarded by the device's lock: the sound that plays and how far it has come.
    const QByteArray* m_sound = nullptr;
    qsizetype m_played = 0;
};

} // namespace kz
