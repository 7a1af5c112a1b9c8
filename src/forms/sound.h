#pragma once

#include <QList>
#include <functional>

namespace kz {

// Numbered sounds carried inside the program.
namespace SoundNumber {
inline constexpr int son_victoire = 101;      // level won, new best score
inline constexpr int son_bonne_reponse = 103; // right drop
inline constexpr int son_erreur = 104;        // wrong note name
} // namespace SoundNumber

// Plays a numbered sound at once and never waits for it; a new sound cuts the one playing.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(int number) = 0;
};

class SilentSound final : public Sound {
public:
    void play(int) override {}
};

// The tests' player: remembers what was asked, in order.
class RecordingSound final : public Sound {
public:
    void play(int number) override
    {
        m_played.append(number);
        if (m_watcher)
            m_watcher(number);
    }
    // Called with each sound as it is asked for, to look at the program at that moment.
    void setWatcher(std::function<void(int)> watcher) { m_watcher = std::move(watcher); }
    const QList<int>& played() const { return m_played; }
    int last() const { return m_played.isEmpty() ? 0 : m_played.last(); }
    void clear() { m_played.clear(); }

private:
    QList<int> m_played;
    std::function<void(int)> m_watcher;
};

} // namespace kz
