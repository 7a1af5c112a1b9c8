#pragma once

#include <string>

#include "audio.h"

namespace kz::tools {

// Writes PCM WAVE, 44.1 kHz, 16-bit, stereo; false when the file cannot be written.
bool writeWave(const std::string& path, const StereoBuffer& sound);

} // namespace kz::tools
