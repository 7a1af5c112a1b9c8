#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <memory>
#include <thread>

#include "forms/sound.h"
#include "sound/sound_list.h"

namespace kz {

// The programs' player. Its sounds play on a thread of their own, and that thread alone opens the
// audio output and loads the sounds, since opening waits on the sound server: the UI thread only
// posts the number to play and never waits on the sound thread.
// The output is looked for until one answers, a few seconds apart, whether it was never there (a
// sound server that starts after the program) or went away (one that restarts): the program runs
// silent meanwhile and says so once. Once nothing has played for a few seconds the output rests, so
// the sound card and its server can too: the sound server's stream is corked and kept for the next
// sound, which only wakes it; ALSA's device is closed, and the next sound opens it again.
class SoundPlayer final : public Sound {
public:
    // Where the audio output stands.
    enum class Output {
        NotAsked, // load() has not been called
        Probing,  // the first look for an output
        Ready,    // open: a sound plays at once
        Resting,  // at rest while nothing plays: the next sound wakes or opens it again
        Lost,     // it went away while it played, and is looked for again
        Silent,   // none was found when one was needed, and one is looked for again
    };

    SoundPlayer();
    // Shuts the sound thread down, waiting for it a short while at most (see shutDown).
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Starts the sound thread, which opens the audio output as `programName` and loads the
    // sounds; returns at once. Later calls do nothing.
    void load(const QList<int>& numbers = programSoundNumbers(), const QString& programName = {});
    // Posts the sound to the sound thread. A sound that cannot start within a moment (there is no
    // output) is dropped: a late sound would answer the wrong click.
    void play(int number) override;

    Output output() const;
    bool isSilent() const { return output() == Output::Silent || output() == Output::Lost; }

    // Asks the sound thread to close the output and end, and waits for it at most `patience`. A
    // wait on a sound server that does not answer ends at once; false when the thread is still
    // held all the same (ALSA's device going to such a server holds it as it closes): it is then
    // left to end on its own, and it touches nothing of the player's. Later calls only report.
    bool shutDown(std::chrono::milliseconds patience = std::chrono::milliseconds(250));

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared; // with the sound thread, which may outlive the player
    std::thread m_thread;
};

} // namespace kz
