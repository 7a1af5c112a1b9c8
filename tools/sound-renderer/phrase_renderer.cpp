#include "phrase_renderer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kz::tools {

namespace {

// A key going down or up at a frame of the phrase.
struct KeyEvent {
    std::size_t frame;
    bool down;
    int channel;
    const Voice* voice;
};

std::size_t toFrames(double seconds) { return std::size_t(std::llround(seconds * kSampleRate)); }

} // namespace

PhraseRenderer::PhraseRenderer(const std::string& soundFontPath)
{
    m_settings = new_fluid_settings();
    fluid_settings_setnum(m_settings, "synth.sample-rate", kSampleRate);
    fluid_settings_setnum(m_settings, "synth.gain", 0.5);
    fluid_settings_setint(m_settings, "synth.chorus.active", 0);
    fluid_settings_setint(m_settings, "synth.reverb.active", 1);
    // A small room: the tones keep some air but end cleanly within their length.
    fluid_settings_setnum(m_settings, "synth.reverb.room-size", 0.3);
    fluid_settings_setnum(m_settings, "synth.reverb.level", 0.5);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth)
        throw std::runtime_error("cannot start the synthesizer");
    m_soundFont = fluid_synth_sfload(m_synth, soundFontPath.c_str(), 1);
    if (m_soundFont == FLUID_FAILED)
        throw std::runtime_error("cannot load the soundfont " + soundFontPath);
}

PhraseRenderer::~PhraseRenderer()
{
    if (m_synth)
        delete_fluid_synth(m_synth);
    delete_fluid_settings(m_settings);
}

StereoBuffer PhraseRenderer::render(const std::vector<Voice>& voices, double seconds)
{
    // Each voice gets its own channel, so one phrase can mix instruments.
    std::vector<KeyEvent> events;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        const Voice& voice = voices[i];
        const int channel = int(i % 16 == 9 ? 15 : i % 16); // channel 10 is the drum kit
        fluid_synth_program_select(m_synth, channel, m_soundFont, 0, voice.program);
        events.push_back({toFrames(voice.start), true, channel, &voice});
        events.push_back({toFrames(voice.start + voice.length), false, channel, &voice});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.frame < b.frame; });

    StereoBuffer out;
    const std::size_t total = toFrames(seconds);
    for (const KeyEvent& event : events) {
        if (event.frame > out.frames())
            renderInto(out, std::min(event.frame, total) - out.frames());
        if (event.down)
            fluid_synth_noteon(m_synth, event.channel, event.voice->key, event.voice->velocity);
        else
            fluid_synth_noteoff(m_synth, event.channel, event.voice->key);
    }
    if (total > out.frames())
        renderInto(out, total - out.frames());
    out.left.resize(total);
    out.right.resize(total);
    silence();
    return out;
}

void PhraseRenderer::renderInto(StereoBuffer& out, std::size_t frames)
{
    const std::size_t at = out.frames();
    out.left.resize(at + frames);
    out.right.resize(at + frames);
    fluid_synth_write_float(m_synth, int(frames), out.left.data() + at, 0, 1, out.right.data() + at, 0, 1);
}

// Cuts every voice and lets the reverb run out, so the next phrase starts from silence.
void PhraseRenderer::silence()
{
    fluid_synth_all_sounds_off(m_synth, -1);
    fluid_synth_system_reset(m_synth);
    StereoBuffer discard;
    renderInto(discard, toFrames(4.0));
}

} // namespace kz::tools
