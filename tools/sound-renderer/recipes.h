#pragma once

#include <string>
#include <vector>

namespace kz::tools {

// One note of a phrase, on a General MIDI instrument.
struct Voice {
    int program;      // General MIDI program, 0 = acoustic grand piano
    double start;     // seconds from the phrase's start
    double length;    // seconds the key is held
    int key;          // MIDI key number
    int velocity;
};

// How one numbered sound is made: the notes to play, the length kept and its fade-out.
struct SoundRecipe {
    int number;
    std::string name;
    std::vector<Voice> voices;
    double length;  // seconds kept after the onset
    double fadeOut; // seconds of fade at the end
};

// Every sound the program carries: the three effects, then one piano tone per note sound.
std::vector<SoundRecipe> allRecipes();

} // namespace kz::tools
