#pragma once

#include <QList>
#include <QString>
#include <map>
#include <memory>

struct Mix_Chunk;

namespace kz {

// The open audio output and every sound loaded into it, once, in the output's own format. One
// mixing channel plays them: starting a sound cuts the one that plays, and starting the same
// sound again starts it over. Used from one thread at a time.
class SoundBank {
public:
    // Opens the machine's audio output, as `programName` to the sound server, and loads the
    // sounds. Nothing, with what the audio system said in `reason`, when there is no output. It
    // may wait as long as the sound server does: call it away from the UI thread.
    static std::unique_ptr<SoundBank> open(const QList<int>& numbers, const QString& programName, QString* reason);
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // A number that was not loaded plays nothing.
    void play(int number);

    // Whether the output went away since it was opened (its sound server ended or restarted, its
    // device was unplugged): sounds then play nowhere until reopen() succeeds.
    bool outputLost();
    // Opens the output again in the same format, so that the loaded sounds play as before; false,
    // with what the audio system said, while there is still none. It may wait as long as the
    // sound server does.
    bool reopen(QString* reason);

    bool isLoaded(int number) const { return m_chunks.contains(number); }
    bool isPlaying(int number) const;

private:
    SoundBank() = default;
    void load(const QList<int>& numbers);

    std::map<int, Mix_Chunk*> m_chunks;
    bool m_open = true; // the output, lost or not, until it is closed to open again
    bool m_lost = false;
};

} // namespace kz
