#pragma once

#include <QList>
#include <QObject>
#include <map>

class QSoundEffect;

namespace kz {

// The loaded sounds, one QSoundEffect each, on the thread that owns the bank. Starting a sound cuts
// the one that plays; starting the same sound again starts it over.
class SoundBank final : public QObject {
public:
    using QObject::QObject;

    // Starts loading every sound (the audio system loads them in the background).
    void load(const QList<int>& numbers);
    // A number that was not loaded plays nothing.
    void play(int number);

    bool isLoaded(int number) const;
    bool isPlaying(int number) const;

private:
    void reportLoadError(int number);

    std::map<int, QSoundEffect*> m_effects; // children of the bank
    QSoundEffect* m_current = nullptr;
    bool m_loadErrorReported = false;
};

} // namespace kz
