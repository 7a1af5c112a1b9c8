#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <stop_token>

#include "sound/alsa_stream.h"
#include "sound/pulse_stream.h"
#include "sound/voice.h"

namespace kz {

// The machine's sound output, opened in the sound format when there is something to play and let
// rest when there is not, so the sound card can rest too: the program's own stream on the
// PulseAudio server, corked at rest, or, on a machine where no sound server runs, ALSA's default
// device, closed at rest. One voice plays one sound at a time. Used from one thread, never the
// UI's: opening waits on the server (a second at most, and not at all once a stop is asked for).
class SoundOutput {
public:
    // How long an opening waits on a sound server that took the connection and has not answered,
    // and how long an open output may ask for no samples while a sound waits before it is held up.
    static constexpr std::chrono::milliseconds kServerPatience{1000};

    explicit SoundOutput(const QString& programName);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    // Opens the output if it is not open: the sound server's stream, or ALSA's device when no
    // server runs. A resting stream is kept, unless it went away meanwhile (its server restarted,
    // or its sink went): then a new one is opened, as if there had been none. False, with why, when there is none for now: a server that hangs keeps its
    // connection for the next call, and is never passed over for ALSA. A stop asked for through
    // `stop` ends the wait at once.
    bool open(QString* reason, std::stop_token stop = {});
    // Lets the output go and stops what plays; it never waits on the server.
    void close();
    // Stops what plays and lets the output rest until the next sound: the sound server's stream is
    // corked, ALSA's device is closed. It never waits on the server.
    void rest();
    bool isOpen() const { return m_pulse.isOpen() || m_alsa.isOpen(); }
    // Whether a connection the sound server took and has not answered is kept for the next call.
    bool isWaitingOnServer() const { return m_pulse.isWaiting(); }
    // Whether the open output went away (its stream was killed, its sink or card removed, or its
    // server ended).
    bool isLost() const { return m_pulse.isLost() || m_alsa.isLost(); }
    // Whether a sound waits to be played and the open output has asked for no samples for
    // kServerPatience: its sound server (or the one ALSA's device goes to) hangs. At rest a sound
    // server may well ask for none for longer, so only a waiting sound tells. The output plays
    // again, on its own, once the server answers.
    bool isHeld() const;
    // When a waiting sound makes the output count as held, should it ask for no samples till then.
    std::chrono::steady_clock::time_point heldFrom() const;
    // Whether the output has asked for samples since `moment`.
    bool hasAskedSince(std::chrono::steady_clock::time_point moment) const { return m_voice.lastFill() > moment; }
    // What plays the sounds, or would: "PulseAudio" or "PipeWire" as the server names itself, or
    // the ALSA device as ALSA describes it.
    QString name() const;
    // The output that plays, when it is not the sound server's: ALSA's default device, as ALSA
    // describes it.
    QString otherOutput() const;

    // Plays `sound`, which must outlive the output or the next play, for a click at `clickedAt`;
    // nothing when the output is not open. A resting stream is woken for it. No part of it is played later than kLatestStart after
    // where its click put it (the sound server held the output up): it ends there.
    void play(const QByteArray* sound,
              std::chrono::steady_clock::time_point clickedAt = std::chrono::steady_clock::now());
    bool isPlaying(const QByteArray* sound) const { return isOpen() && m_voice.isPlaying(sound); }
    bool isSounding() const { return isPlaying(nullptr); }

private:
    Voice m_voice; // before the streams, which feed from it until they close
    PulseStream m_pulse;
    AlsaStream m_alsa;
    std::chrono::steady_clock::time_point m_openedAt;
    std::chrono::steady_clock::time_point m_playedAt; // when the last sound was handed to the voice
};

} // namespace kz
