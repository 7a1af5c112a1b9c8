#pragma once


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

} // namespace kz
