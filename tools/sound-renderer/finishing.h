#pragma once

#include "audio.h"

namespace kz::tools {

// From the first audible sample (less a millisecond), `seconds` long, padded with silence.
StereoBuffer trimToOnset(const StereoBuffer& sound, double seconds);

// Loudness of the loudest 400 ms: the highest K-weighted mean square over any 400 ms stretch, both
// channels summed, in dB (the maximum momentary loudness of ITU-R BS.1770, which weighs a bass and
// a treble note alike). A note is loudest at its attack; a phrase that swells, at its swell.
double loudestLoudness(const StereoBuffer& sound);

void applyGain(StereoBuffer& sound, double decibels);

// Raised-cosine fades, so the wave starts and ends at zero and makes no click.
void applyFades(StereoBuffer& sound, double fadeInSeconds, double fadeOutSeconds);

double peakDecibels(const StereoBuffer& sound);

} // namespace kz::tools
