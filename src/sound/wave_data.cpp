/*
 * Walks a RIFF WAVE file's chunks in order, keeping the fmt chunk's fields and the data chunk's
 * bytes, and rejects the file when any chunk runs past its end.
 */
#include "sound/wave_data.h"

#include <QtEndian>

namespace kz {

std::optional<WaveData> parseWave(const QByteArray& bytes)
{
    // The first twelve bytes are the RIFF tag, a size not checked here, and the WAVE tag; chunks
    // begin after them.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    WaveData wave;
    bool hasData = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4), body = at + 8;
        if (body + size > bytes.size())
            return std::nullopt;
        if (id == "fmt " && size >= 16) {
            wave.format = u16(body);
            wave.channels = u16(body + 2);
            wave.rate = int(u32(body + 4));
            wave.bits = u16(body + 14);
        } else if (id == "data" && wave.bits > 0) {
            wave.samples = bytes.mid(body, size);
            hasData = true;
        }
        at = body + size + (size & 1); // chunks keep to even offsets
    }
    return hasData ? std::optional(wave) : std::nullopt;
}

} // namespace kz
