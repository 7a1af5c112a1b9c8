#pragma once

#include "common/records.h"
#include "common/sound_player.h"
#include "forms/clock.h"
#include "forms/edition.h"
#include "forms/forms.h"
#include "forms/random.h"

namespace kz {

// Registers every window of the program with the registry.
void registerAllForms(Forms& forms);

// One edition's parts, on the running application: its records, clock, draw, sound and windows.
class Program {
public:
    explicit Program(Edition edition);

    // Opens the board at once; the sound thread looks for the audio output meanwhile, so the
    // board takes clicks whatever the sound server does.
    void start();

    Forms& forms() { return m_forms; }
    SoundPlayer& sound() { return m_sound; }
    Records& records() { return m_records; }

private:
    RealClock m_clock;
    Records m_records{m_clock};
    RealRandom m_random;
    SoundPlayer m_sound;
    Forms m_forms;
};

// Runs one edition: the board opens, and the program ends through the board's shut-down.
int runProgram(int argc, char** argv, Edition edition);

} // namespace kz
