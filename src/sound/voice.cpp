/*
 * Hands one sound at a time to an output's thread: start and stop set or clear the sound under the
 * mutex, fill copies its next bytes on the output's thread, and fill ends a sound whose next bytes
 * are already past the time they had to be handed over.
 */
#include "sound/voice.h"

#include <algorithm>
#include <cstring>

#include "sound/sound_bank.h"

namespace kz {

using SteadyClock = std::chrono::steady_clock;

void Voice::start(const QByteArray* sound, SteadyClock::time_point clickedAt)
{
    std::lock_guard lock(m_mutex);
    m_sound = sound;
    m_played = 0;
    // What is handed over now is heard once the buffer ahead of it has played.
    m_startBy = clickedAt + kLatestStart - kStreamBuffer;
}

void Voice::stop()
{
    std::lock_guard lock(m_mutex);
    m_sound = nullptr;
}

bool Voice::isPlaying(const QByteArray* sound) const
{
    std::lock_guard lock(m_mutex);
    return m_sound && (!sound || m_sound == sound);
}

SteadyClock::time_point Voice::dueBy(qsizetype played) const
{
    const auto frames = std::chrono::nanoseconds::rep(played / SoundFormat::bytesPerFrame);
    // Multiplying before dividing keeps the fraction of a frame's time that dividing first would
    // drop.
    return m_startBy + std::chrono::nanoseconds(frames * 1'000'000'000 / SoundFormat::rate);
}

void Voice::fill(std::uint8_t* out, std::size_t length)
{
    std::lock_guard lock(m_mutex);
    m_lastFill = SteadyClock::now();
    // m_played is checked, not only the start, so a sound held up in its middle ends here too.
    if (m_sound && m_lastFill > dueBy(m_played))
        m_sound = nullptr;
    std::size_t copied = 0;
    if (m_sound) {
        copied = std::min(length, std::size_t(m_sound->size() - m_played));
        std::memcpy(out, m_sound->constData() + m_played, copied);
        m_played += qsizetype(copied);
        if (m_played >= m_sound->size())
            m_sound = nullptr;
    }
    // Silence fills whatever the sound did not, the whole buffer when nothing plays.
    std::memset(out + copied, 0, length - copied);
}

SteadyClock::time_point Voice::lastFill() const
{
    std::lock_guard lock(m_mutex);
    return m_lastFill;
}

} // namespace kz
