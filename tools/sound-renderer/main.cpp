// Renders every numbered sound of the program into <output folder>/NNN.wav:
//   render_sounds <soundfont.sf2> <output folder>
#include <cstdio>
#include <exception>
#include <string>

#include "finishing.h"
#include "phrase_renderer.h"
#include "recipes.h"
#include "wave_file.h"

using namespace kz::tools;

namespace {

// Every sound's loudest 400 ms are brought to this loudness, so notes and effects sound equally loud.
constexpr double kTargetLoudness = -17.0;
constexpr double kFadeIn = 0.002;
constexpr double kPeakLimit = -1.0;
// Rendered past the kept length, so the onset can be trimmed away.
constexpr double kRenderMargin = 0.5;

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <soundfont.sf2> <output folder>\n", argv[0]);
        return 2;
    }
    try {
        PhraseRenderer renderer(argv[1]);
        int failures = 0;
        for (const SoundRecipe& recipe : allRecipes()) {
            StereoBuffer sound = trimToOnset(renderer.render(recipe.voices, recipe.length + kRenderMargin),
                                             recipe.length);
            applyGain(sound, kTargetLoudness - loudestLoudness(sound));
            applyFades(sound, kFadeIn, recipe.fadeOut);
            const double peak = peakDecibels(sound);
            const std::string path = std::string(argv[2]) + "/" + std::to_string(recipe.number) + ".wav";
            const bool written = writeWave(path, sound);
            std::printf("%d %-18s %.2f s  peak %6.1f dBFS%s\n", recipe.number, recipe.name.c_str(),
                        sound.seconds(), peak, written ? "" : "  NOT WRITTEN");
            if (!written || peak > kPeakLimit) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), written ? "peak above the limit" : "cannot write");
                ++failures;
            }
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "render_sounds: %s\n", error.what());
        return 1;
    }
}
