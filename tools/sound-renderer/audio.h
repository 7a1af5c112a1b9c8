#pragma once

#include <vector>

namespace kz::tools {

inline constexpr int kSampleRate = 44100;

// Stereo samples in [-1, 1], one vector per channel.
struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;

    std::size_t frames() const { return left.size(); }
    double seconds() const { return double(frames()) / kSampleRate; }
};

} // namespace kz::tools
