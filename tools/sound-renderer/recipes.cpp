#include "recipes.h"

#include "sound/note_sounds.h"

namespace kz::tools {

namespace {

namespace Program {
constexpr int grandPiano = 0;
constexpr int glockenspiel = 9;
constexpr int trumpet = 56;
constexpr int tuba = 58;
constexpr int brassSection = 61;
} // namespace Program

constexpr double kNoteLength = 1.25;
constexpr double kNoteFadeOut = 0.25;
constexpr int kNoteVelocity = 96;

// Level won, new best score: a rising trumpet call that lands on a held C major chord.
SoundRecipe victory()
{
    std::vector<Voice> voices{
        {Program::trumpet, 0.00, 0.11, 67, 110}, // G4
        {Program::trumpet, 0.12, 0.11, 72, 110}, // C5
        {Program::trumpet, 0.24, 0.11, 76, 110}, // E5
        {Program::trumpet, 0.36, 0.85, 79, 118}, // G5
    };
    for (int key : {60, 64, 67, 72}) // the chord under the last note
        voices.push_back({Program::brassSection, 0.36, 0.85, key, 96});
    return {101, "son_victoire", voices, 1.35, 0.3};
}

// Right drop: two quick glockenspiel strokes a fourth apart.
SoundRecipe rightAnswer()
{
    return {103, "son_bonne_reponse",
            {{Program::glockenspiel, 0.00, 0.10, 88, 100},  // E6
             {Program::glockenspiel, 0.08, 0.40, 93, 100}}, // A6
            0.6, 0.2};
}

// Wrong answer: a low tuba falling a semitone, soft-edged and short.
SoundRecipe wrongAnswer()
{
    return {104, "son_erreur",
            {{Program::tuba, 0.00, 0.16, 40, 100},  // E2
             {Program::tuba, 0.18, 0.30, 39, 100}}, // D#2
            0.55, 0.15};
}

} // namespace

std::vector<SoundRecipe> allRecipes()
{
    std::vector<SoundRecipe> recipes{victory(), rightAnswer(), wrongAnswer()};
    for (const NoteSound& note : noteSounds) {
        recipes.push_back({note.number, note.pitch,
                           {{Program::grandPiano, 0.0, kNoteLength, note.midiKey, kNoteVelocity}},
                           kNoteLength, kNoteFadeOut});
    }
    return recipes;
}

} // namespace kz::tools
