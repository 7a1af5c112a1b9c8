#pragma once

#include <QList>
#include <QString>
#include <QThread>
#include <atomic>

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

// The programs' player. It plays on a thread of its own, and that thread alone looks for the audio
// output and loads the sounds, since a sound server that never answers can hold either for half a
// minute: the UI thread only posts messages and never waits on the sound thread. Until the output
// is ready the program runs silent; without one it stays silent and says so in one line.
class SoundPlayer final : public Sound {
public:
    // Where the audio output stands.
    enum class Output { NotAsked, Probing, Ready, Silent };

    SoundPlayer() = default;
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Starts the sound thread, which looks for an audio output and loads the sounds; returns at
    // once. Later calls do nothing.
    void load(const QList<int>& numbers = programSoundNumbers());
    void play(int number) override;

    Output output() const { return m_output; }
    bool isSilent() const { return m_output == Output::Silent; }

private:
    // On the sound thread.
    void openOutput(const QList<int>& numbers);

    QThread m_thread;
    SoundBank* m_bank = nullptr; // lives on m_thread, and goes with it
    std::atomic<Output> m_output = Output::NotAsked;
};

} // namespace kz
