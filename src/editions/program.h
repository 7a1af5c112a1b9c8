#pragma once

#include <functional>

#include "records/records.h"
#include "sound/sound_player.h"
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

    // Starts the program and runs it until it ends: through the board's shut-down, which a
    // session's end (SIGTERM), a closed terminal (SIGHUP) and Ctrl+C (SIGINT) go through as well,
    // or through exit() when the display is lost. Either way a save still held up by another
    // program gets its last try. Returns the exit code.
    int run();

    Forms& forms() { return m_forms; }
    SoundPlayer& sound() { return m_sound; }
    Records& records() { return m_records; }

private:
    // The board's shut-down, or a plain quit while there is no board yet.
    void shutDown();
    // Makes the last try at held-up saves and lets the sound thread go: whether it went.
    bool finish();
    // Ends the process at once, past a sound thread still held by a sound server.
    [[noreturn]] static void endNow(int code);

    RealClock m_clock;
    Records m_records{m_clock};
    RealRandom m_random;
    SoundPlayer m_sound;
    Forms m_forms;
};

// Runs one edition: the board opens, and the program ends through the board's shut-down.
// `beforeStart`, if given, runs once the program's parts are built and before the board opens,
// where a test sets up what the program is to meet.
int runProgram(int argc, char** argv, Edition edition, const std::function<void(Program&)>& beforeStart = {});

} // namespace kz
