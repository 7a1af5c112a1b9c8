#pragma once

#include <string>
#include <vector>

#include <fluidsynth/types.h>

#include "audio.h"
#include "recipes.h"

namespace kz::tools {

// Plays phrases on a General MIDI soundfont with FluidSynth, offline, at 44.1 kHz stereo.
class PhraseRenderer {
public:
    explicit PhraseRenderer(const std::string& soundFontPath); // throws std::runtime_error
    ~PhraseRenderer();
    PhraseRenderer(const PhraseRenderer&) = delete;
    PhraseRenderer& operator=(const PhraseRenderer&) = delete;

    // The phrase from its first note-on, `seconds` long; the synth is silent again afterwards.
    StereoBuffer render(const std::vector<Voice>& voices, double seconds);

private:
    void renderInto(StereoBuffer& out, std::size_t frames);
    void silence();

    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    int m_soundFont = -1;
};

} // namespace kz::tools
