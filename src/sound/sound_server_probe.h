#pragma once

#include <QByteArray>
#include <chrono>

namespace kz {

// What the desktop's sound server (PulseAudio, or PipeWire speaking its protocol) says of its
// output when asked.
enum class SoundServerAnswer {
    NoServer,  // none runs: the machine's other ways to a loudspeaker may be tried
    NoAnswer,  // one runs but did not answer in time: it hangs, and is asked again later
    NoOutput,  // it answers, but has no output device to play on
    HasOutput, // it answers, with an output device to play on
};

// Asks the sound server for its default output, as `clientName`, on a connection of our own that
// gives up after `patience`. It never starts a server. It blocks: call it off the UI thread.
SoundServerAnswer askSoundServer(const QByteArray& clientName, std::chrono::milliseconds patience);

} // namespace kz
