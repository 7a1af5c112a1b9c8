#include "sound/voice.h"

#include <algorithm>
#include <cstring>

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

void Voice::fill(std::uint8_t* out, std::size_t length)
{
    std::lock_guard lock(m_mutex);
    if (m_sound && m_played == 0 && SteadyClock::now() > m_startBy)
        m_sound = nullptr;
    std::size_t copied = 0;
    if (m_sound) {
        copied = std::min(length, std::size_t(m_sound->size() - m_played));
        std::memcpy(out, m_sound->constData() + m_played, copied);
        m_played += qsizetype(copied);
        if (m_played >= m_sound->size())
            m_sound = nullptr;
    }
    std::memset(out + copied, 0, length - copied);
}

} // namespace kz
