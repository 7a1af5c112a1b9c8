#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <stop_token>

namespace kz {

class Voice;

// What the PulseAudio server said when the stream was asked to open. PipeWire's PulseAudio
// service speaks for PipeWire the same way.
enum class PulseAnswer {
    Open,     // the stream plays
    NoServer, // none runs where clients look for one
    NoAnswer, // one took the connection and has not answered yet: it hangs
    NoOutput, // it answers, but has no output device to play on
    Refused,  // it answers, and refused the connection or the stream for another reason
};

// The program's own playback stream on the PulseAudio server: 16-bit stereo at 44.1 kHz, named as
// the program, fed by one voice on a main loop thread of its own. The connection, the stream and
// that thread live only while the stream is open or being opened, so nothing of them runs at rest.
// A connection the server has not answered is kept and waited on for as long as the server takes,
// never given up and replaced: a hung server never finds more than one of ours in its queue.
class PulseStream {
public:
    PulseStream(const QByteArray& name, Voice& voice);
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    // Opens the stream, connecting first, or going on with the connection already made, waiting
    // `patience` at most, or until `stop` is asked for. It never starts a server. Unless the
    // stream opens, it says why; only a connection that has not been answered is kept for the next
    // call.
    PulseAnswer open(std::chrono::milliseconds patience, QString* reason, std::stop_token stop = {});
    // Lets the stream and its connection go; it never waits on the server.
    void close();
    // Corks the open stream, keeping it and its connection; wake() uncorks it, dropping what it held
    // before, so that what the voice hands over next is heard at once. Neither waits on the server.
    void rest();
    void wake();
    bool isOpen() const { return m_open; }
    bool isResting() const { return m_resting; }
    // Whether a connection is kept that the server took and has not answered.
    bool isWaiting() const { return m_connection && !m_open; }
    // Whether the open stream went away: killed, its output device gone with nowhere to move it,
    // or its server ended. Another device coming or going is no concern of ours.
    bool isLost() const;
    // The server as it named itself when it last answered: "PulseAudio", "PipeWire", or "the sound
    // server" before any answered.
    QString serverName() const;

    struct Connection;

private:
    // Keeps the name the server gave on this connection, once it has answered.
    void learnServerName();

    QByteArray m_name;
    Voice& m_voice;
    std::unique_ptr<Connection> m_connection;
    bool m_open = false;
    bool m_resting = false;
    QString m_serverName; // as the server last named itself
};

} // namespace kz
