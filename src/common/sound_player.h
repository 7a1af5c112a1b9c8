#pragma once

#include <QList>
#include <QString>
#include <QThread>

#include "forms/sound.h"

namespace kz {

class SoundBank;

// Every sound number the program carries: the effects, then the note pitches.
QList<int> programSoundNumbers();

// Where a sound is carried inside the program: ":/sounds/NNN.wav".
QString soundResource(int number);

// Whether the machine has an audio output. Without one, `reason` gets what the audio system said,
// and nothing of it reaches the log.
bool findAudioOutput(QString* reason);

// The programs' player. Every sound is loaded once at start-up and plays on a thread of its own,
// so play() only posts a message: the UI never waits while the audio system opens a stream.
// Without an audio output the player stays silent and says so in one line.
class SoundPlayer final : public Sound {
public:
    SoundPlayer() = default;
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Looks for an audio output and loads the sounds, the application running; later calls do
    // nothing.
    void load(const QList<int>& numbers = programSoundNumbers());
    void play(int number) override;

    bool isSilent() const { return m_bank == nullptr; }

private:
    QThread m_thread;
    SoundBank* m_bank = nullptr; // lives on m_thread
    bool m_loaded = false;
};

} // namespace kz
