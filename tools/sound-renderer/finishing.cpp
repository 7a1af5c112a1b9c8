#include "finishing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kz::tools {

namespace {

constexpr float kOnsetThreshold = 0.001f; // -60 dBFS

struct Biquad {
    double b0, b1, b2, a1, a2; // normalised by a0
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double step(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

Biquad normalised(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

// The two stages of the K weighting (a high shelf near 1.7 kHz, a high pass near 38 Hz),
// designed for our sample rate.
Biquad kWeightingShelf()
{
    const double gain = 3.99984385397, q = 0.7071752369554193, centre = 1681.9744509555319;
    const double a = std::pow(10.0, gain / 40.0);
    const double w0 = 2 * std::numbers::pi * centre / kSampleRate;
    const double alpha = std::sin(w0) / (2 * q), c = std::cos(w0), s = 2 * std::sqrt(a) * alpha;
    return normalised(a * ((a + 1) + (a - 1) * c + s), -2 * a * ((a - 1) + (a + 1) * c),
                      a * ((a + 1) + (a - 1) * c - s), (a + 1) - (a - 1) * c + s,
                      2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - s);
}

Biquad kWeightingHighPass()
{
    const double q = 0.5003270373253953, centre = 38.13547087613982;
    const double w0 = 2 * std::numbers::pi * centre / kSampleRate;
    const double alpha = std::sin(w0) / (2 * q), c = std::cos(w0);
    return normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

double weightedMeanSquare(const std::vector<float>& channel, std::size_t frames)
{
    Biquad shelf = kWeightingShelf(), highPass = kWeightingHighPass();
    double sum = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        const double y = highPass.step(shelf.step(channel[i]));
        sum += y * y;
    }
    return sum / double(frames);
}

} // namespace

StereoBuffer trimToOnset(const StereoBuffer& sound, double seconds)
{
    std::size_t onset = 0;
    while (onset < sound.frames() && std::abs(sound.left[onset]) < kOnsetThreshold
           && std::abs(sound.right[onset]) < kOnsetThreshold)
        ++onset;
    const std::size_t start = onset > kSampleRate / 1000 ? onset - kSampleRate / 1000 : 0;
    const std::size_t frames = std::size_t(std::lround(seconds * kSampleRate));

    StereoBuffer out;
    out.left.assign(frames, 0.0f);
    out.right.assign(frames, 0.0f);
    const std::size_t kept = std::min(frames, sound.frames() - start);
    std::copy_n(sound.left.begin() + long(start), kept, out.left.begin());
    std::copy_n(sound.right.begin() + long(start), kept, out.right.begin());
    return out;
}

double attackLoudness(const StereoBuffer& sound)
{
    const std::size_t frames = std::min(sound.frames(), std::size_t(kSampleRate * 4 / 10));
    const double power = weightedMeanSquare(sound.left, frames) + weightedMeanSquare(sound.right, frames);
    return -0.691 + 10 * std::log10(power);
}

void applyGain(StereoBuffer& sound, double decibels)
{
    const float factor = float(std::pow(10.0, decibels / 20.0));
    for (auto* channel : {&sound.left, &sound.right}) {
        for (float& sample : *channel)
            sample *= factor;
    }
}

void applyFades(StereoBuffer& sound, double fadeInSeconds, double fadeOutSeconds)
{
    const std::size_t frames = sound.frames();
    const auto fadeIn = std::min(frames, std::size_t(fadeInSeconds * kSampleRate));
    const auto fadeOut = std::min(frames, std::size_t(fadeOutSeconds * kSampleRate));
    auto shape = [](std::size_t i, std::size_t n) {
        return float(0.5 - 0.5 * std::cos(std::numbers::pi * double(i) / double(n)));
    };
    for (auto* channel : {&sound.left, &sound.right}) {
        for (std::size_t i = 0; i < fadeIn; ++i)
            (*channel)[i] *= shape(i, fadeIn);
        for (std::size_t i = 0; i < fadeOut; ++i)
            (*channel)[frames - 1 - i] *= shape(i, fadeOut);
    }
}

double peakDecibels(const StereoBuffer& sound)
{
    float peak = 0;
    for (const auto* channel : {&sound.left, &sound.right}) {
        for (float sample : *channel)
            peak = std::max(peak, std::abs(sample));
    }
    return 20 * std::log10(std::max(peak, 1e-9f));
}

} // namespace kz::tools
