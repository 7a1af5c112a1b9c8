#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

#include "sound/alsa_stream.h"
#include "sound/pulse_stream.h"
#include "sound/voice.h"

namespace kz {

// The machine's sound output, opened in the sound format when there is something to play and
// closed again to let the sound card rest: the program's own stream on the PulseAudio server,
// or, on a machine where no sound server runs, ALSA's default device. One voice plays one sound
// at a time. Used from one thread, never the UI's: opening waits on the server (a second at most).
class SoundOutput {
public:
    // How long an opening waits on a sound server that took the connection and has not answered.
    static constexpr std::chrono::milliseconds kServerPatience{1000};

    explicit SoundOutput(const QString& programName);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Opens the output if it is not open: the sound server's stream, or ALSA's device when no
    // server runs. False, with why, when there is none for now: a server that hangs keeps its
    // connection for the next call, and is never passed over for ALSA.
    bool open(QString* reason);
    // Lets the output go and stops what plays; it never waits on the server.
    void close();
    bool isOpen() const { return m_pulse.isOpen() || m_alsa.isOpen(); }
    // Whether the open output went away (its stream was killed, its sink or card removed, or its
    // server ended).
    bool isLost() const { return m_pulse.isLost() || m_alsa.isLost(); }
    // The output that plays, when it is not the sound server's: "ALSA device \"default\"".
    QString otherOutput() const;

    // Plays `sound`, which must outlive the output or the next play, for a click at `clickedAt`;
    // nothing when the output is not open, or when the sound could not start within kLatestStart of
    // its click (the sound server held the output up).
    void play(const QByteArray* sound,
              std::chrono::steady_clock::time_point clickedAt = std::chrono::steady_clock::now());
    bool isPlaying(const QByteArray* sound) const { return isOpen() && m_voice.isPlaying(sound); }
    bool isSounding() const { return isPlaying(nullptr); }

private:
    Voice m_voice; // before the streams, which feed from it until they close
    PulseStream m_pulse;
    AlsaStream m_alsa;
};

} // namespace kz
