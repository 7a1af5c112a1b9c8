/*
 * Tunes each note sound by its MIDI key.
 */
#include "sound/note_sounds.h"

#include <cmath>

namespace kz {

// Key 60 gives 440 × 2^(−9/12), about 261.63 Hz.
double keyFrequency(int midiKey) { return 440.0 * std::exp2((midiKey - 69) / 12.0); }

double noteSoundFrequency(int number)
{
    const NoteSound* note = findNoteSound(number);
    return note ? keyFrequency(note->midiKey) : 0.0;
}

} // namespace kz
