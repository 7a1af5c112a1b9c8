#include "finishing.h"

#include <algorithm>
#include <cmath>
#include <limits>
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

// The two stages of the K weighting (a high shelf near 1.7 kHz, a high pass near 38 Hz), designed
// for our sample rate from the analogue prototypes whose bilinear transform at 48 kHz gives the
// standard's published coefficients exactly (so a 997 Hz tone gains the 0.691 dB it allows for).
Biquad kWeightingShelf()
{
    const double gain = 3.999843853973347, q = 0.7071752369554196, centre = 1681.974450955533;
    const double k = std::tan(std::numbers::pi * centre / kSampleRate);
    const double high = std::pow(10.0, gain / 20.0), band = std::pow(high, 0.4996667741545416);
    return normalised(high + band * k / q + k * k, 2 * (k * k - high), high - band * k / q + k * k,
                      1 + k / q + k * k, 2 * (k * k - 1), 1 - k / q + k * k);
}

Biquad kWeightingHighPass()
{
    const double q = 0.5003270373238773, centre = 38.13547087602444;
    const double k = std::tan(std::numbers::pi * centre / kSampleRate);
    const double a0 = 1 + k / q + k * k;
    // The standard's high pass keeps its numerator at 1, -2, 1 rather than normalising it.
    return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// The channel through the K weighting, squared: the power that loudness sums.
std::vector<double> weightedPower(const std::vector<float>& channel)
{
    Biquad shelf = kWeightingShelf(), highPass = kWeightingHighPass();
    std::vector<double> power(channel.size());
    for (std::size_t i = 0; i < channel.size(); ++i) {
        const double y = highPass.step(shelf.step(channel[i]));
        power[i] = y * y;
    }
    return power;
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

double loudestLoudness(const StereoBuffer& sound)
{
    const std::vector<double> left = weightedPower(sound.left), right = weightedPower(sound.right);
    const std::size_t frames = sound.frames();
    const std::size_t window = std::min(frames, std::size_t(kSampleRate * 4 / 10));
    if (window == 0)
        return -std::numeric_limits<double>::infinity();
    // A running sum over the window as it slides one frame at a time.
    double sum = 0;
    for (std::size_t i = 0; i < window; ++i)
        sum += left[i] + right[i];
    double loudest = sum;
    for (std::size_t end = window; end < frames; ++end) {
        sum += left[end] + right[end] - left[end - window] - right[end - window];
        loudest = std::max(loudest, sum);
    }
    return -0.691 + 10 * std::log10(loudest / double(window));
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
