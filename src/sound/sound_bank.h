#pragma once

#include <QByteArray>
#include <QList>
#include <map>

namespace kz {

// The format every sound is kept in and the output is opened in: 16-bit little-endian stereo at
// 44.1 kHz, the carried sounds' own, so playing one is a plain copy.
namespace SoundFormat {
inline constexpr int rate = 44100;
inline constexpr int channels = 2;
inline constexpr int bytesPerFrame = 2 * channels;
} // namespace SoundFormat

// Every sound the program carries, read once from the resources and kept in the sound format.
class SoundBank {
public:
    // Reads the sounds; one that cannot be read stays silent, and one line says so.
    static SoundBank load(const QList<int>& numbers);

    // The sound's samples, or null when the number was not loaded.
    const QByteArray* find(int number) const;
    bool isLoaded(int number) const { return find(number) != nullptr; }

private:
    std::map<int, QByteArray> m_sounds;
};

} // namespace kz
