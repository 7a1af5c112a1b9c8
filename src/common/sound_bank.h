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

    bool isLoaded(int number) const { return m_chunks.contains(number); }
    bool isPlaying(int number) const;

private:
    SoundBank() = default;
    void load(const QList<int>& numbers);

    std::map<int, Mix_Chunk*> m_chunks;
};

} // namespace kz
