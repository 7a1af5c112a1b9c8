#pragma once

#include <QByteArray>
#include <optional>

namespace kz {

// What a RIFF WAVE file holds: its format fields and its sample bytes, as stored (little-endian,
// channels interleaved).
struct WaveData {
    int format = 0; // 1: plain PCM
    int channels = 0;
    int rate = 0;
    int bits = 0;
    QByteArray samples;
};

// Reads a RIFF WAVE file's bytes chunk by chunk; nothing when they are not one, or hold no
// samples after their format.
std::optional<WaveData> parseWave(const QByteArray& bytes);

} // namespace kz
