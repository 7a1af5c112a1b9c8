#pragma once

#include <array>

// Plain C++ (no Qt), so the sound-rendering tool reads the same table as the program.
namespace kz {

// A note pitch sound: the wave that sounds one white key.
struct NoteSound {
    int number;        // the sound number
    const char* pitch; // scientific pitch notation, C4 = middle C
    int midiKey;       // MIDI key number, A4 = 69
};

// One sound per white key: A1 to B3 are 200 to 215, C4 to D6 are 222 to 237; 216 to 221 do not
// exist.
inline constexpr std::array<NoteSound, 32> noteSounds{{
    {200, "A1", 33}, {201, "B1", 35}, {202, "C2", 36}, {203, "D2", 38}, {204, "E2", 40},
    {205, "F2", 41}, {206, "G2", 43}, {207, "A2", 45}, {208, "B2", 47}, {209, "C3", 48},
    {210, "D3", 50}, {211, "E3", 52}, {212, "F3", 53}, {213, "G3", 55}, {214, "A3", 57},
    {215, "B3", 59},
    {222, "C4", 60}, {223, "D4", 62}, {224, "E4", 64}, {225, "F4", 65}, {226, "G4", 67},
    {227, "A4", 69}, {228, "B4", 71}, {229, "C5", 72}, {230, "D5", 74}, {231, "E5", 76},
    {232, "F5", 77}, {233, "G5", 79}, {234, "A5", 81}, {235, "B5", 83}, {236, "C6", 84},
    {237, "D6", 86},
}};

// The note sound of a number, or null when the number sounds no note.
constexpr const NoteSound* findNoteSound(int number)
{
    for (const NoteSound& note : noteSounds) {
        if (note.number == number)
            return &note;
    }
    return nullptr;
}

// Equal temperament tuned to A4 = 440 Hz.
double keyFrequency(int midiKey);

// The frequency a note sound is tuned to, or 0 when the number sounds no note.
double noteSoundFrequency(int number);

} // namespace kz
