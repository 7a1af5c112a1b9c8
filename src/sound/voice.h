#pragma once

#include <QByteArray>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace kz {

// No part of a sound is played later than this after where its click put it: it would answer a
// click long past.
inline constexpr std::chrono::milliseconds kLatestStart{300};

// How much an output keeps in hand ahead of what is heard: enough to ride out a busy moment of the
// machine, while a click is heard about this long after its samples are handed over.
inline constexpr std::chrono::milliseconds kStreamBuffer{35};

// The one voice of an output: one sound at a time, handed over to the output's own thread as it
// asks. Starting a sound cuts the one that plays; starting the same sound again starts it over.
class Voice {
public:
    // Plays `sound`, which must outlive the voice or the next start, for a click at `clickedAt`.
    void start(const QByteArray* sound, std::chrono::steady_clock::time_point clickedAt);
    void stop();
    // Whether `sound` plays; with null, whether any does.
    bool isPlaying(const QByteArray* sound = nullptr) const;

    // On the output's thread: the next `length` bytes, the rest of the sound and then silence. A
    // sound whose next samples come too late to be heard within kLatestStart of where its click put
    // them (the output was held up, at its start or in its middle) ends there.
    void fill(std::uint8_t* out, std::size_t length);
    // When the output last asked for samples: one that asks for none while a sound waits is held up.
    std::chrono::steady_clock::time_point lastFill() const;

private:
    // By when the sample at byte `played` of the sound must be handed over.
    std::chrono::steady_clock::time_point dueBy(qsizetype played) const;

    mutable std::mutex m_mutex;
    const QByteArray* m_sound = nullptr;
    qsizetype m_played = 0;
    std::chrono::steady_clock::time_point m_startBy;
    std::chrono::steady_clock::time_point m_lastFill;
};

} // namespace kz
