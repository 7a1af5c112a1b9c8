/*
 * Turns a float stereo buffer into a 16-bit PCM WAVE file. LittleEndianWriter builds the whole
 * file in memory, toPcm16 converts each sample, and writeWave sets out the header, then the
 * frames, and saves it all in one write.
 */
#include "wave_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace kz::tools {

namespace {

class LittleEndianWriter {
public:
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void tag(const char* fourChars) { m_bytes.append(fourChars, 4); }
    const std::string& bytes() const { return m_bytes; }

private:
    // Writes the low byte first, so 0x1234 with count 2 gives 0x34, then 0x12.
    void put(std::uint32_t v, int count)
    {
        for (int i = 0; i < count; ++i)
            m_bytes.push_back(char((v >> (8 * i)) & 0xff));
    }
    std::string m_bytes;
};

std::int16_t toPcm16(float sample)
{
    // Clamping first keeps loud samples from wrapping around: 1.0 maps to 32767 and -1.0 to
    // -32767.
    return std::int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

bool writeWave(const std::string& path, const StereoBuffer& sound)
{
    constexpr int channels = 2, bytesPerSample = 2;
    const auto dataBytes = std::uint32_t(sound.frames() * channels * bytesPerSample);
    LittleEndianWriter w;
    w.tag("RIFF");
    // Counts all bytes after this field: 4 for "WAVE", 24 for the fmt chunk and 8 for the data
    // header, plus the samples.
    w.u32(36 + dataBytes);
    w.tag("WAVE");
    w.tag("fmt ");
    w.u32(16);
    w.u16(1); // PCM
    w.u16(channels);
    w.u32(kSampleRate);
    w.u32(kSampleRate * channels * bytesPerSample);
    w.u16(channels * bytesPerSample);
    w.u16(8 * bytesPerSample);
    w.tag("data");
    w.u32(dataBytes);
    // Each frame stores left before right, as stereo PCM interleaving requires.
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        w.u16(std::uint16_t(toPcm16(sound.left[i])));
        w.u16(std::uint16_t(toPcm16(sound.right[i])));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(w.bytes().data(), std::streamsize(w.bytes().size()));
    // A failed open or write leaves the stream failed, so this returns false.
    return bool(file);
}

} // namespace kz::tools
