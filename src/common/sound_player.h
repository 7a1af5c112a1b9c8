#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <thread>

#include "forms/sound.h"

namespace kz {

// Every sound number the program carries: the effects, then the note pitches.
QList<int> programSoundNumbers();

// Where a sound is carried inside the program: ":/sounds/NNN.wav".
QString soundResource(int number);

// The programs' player. Its sounds play on a thread of their own, and that thread alone opens the
// audio output and loads the sounds, since a sound server that never answers can hold it for a
// minute: the UI thread only posts the numbers to play and never waits on the sound thread. Until
// the output is ready the program runs silent; without one it stays silent and says so in one line.
// Should the output go away while the learner plays (the sound server ends or restarts), the sound
// thread looks for it every second and plays again as soon as it is back.
class SoundPlayer final : public Sound {
public:
    // Where the audio output stands.
    enum class Output { NotAsked, Probing, Ready, Silent };

    SoundPlayer();
    // Shuts the sound thread down, waiting for it a short while at most (see shutDown).
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Starts the sound thread, which opens the audio output as `programName` and loads the
    // sounds; returns at once. Later calls do nothing.
    void load(const QList<int>& numbers = programSoundNumbers(), const QString& programName = {});
    // Posts the sound to the sound thread; nothing while the output is not ready.
    void play(int number) override;

    Output output() const;
    bool isSilent() const { return output() == Output::Silent; }

    // Asks the sound thread to close the output and end, and waits for it at most `patience`.
    // False when it is still held, by a sound server that does not answer: it is then left to end
    // on its own, and it touches nothing of the player's. Later calls only report.
    bool shutDown(std::chrono::milliseconds patience = std::chrono::milliseconds(500));

private:
    struct Shared;
    static void runSoundThread(std::shared_ptr<Shared> shared, QList<int> numbers, QString programName);

    std::shared_ptr<Shared> m_shared; // with the sound thread, which may outlive the player
    std::thread m_thread;
};

} // namespace kz
