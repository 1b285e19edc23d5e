#pragma once
// Sound synthesis for the manifest's sounds: short effects (a swept tone or a
// run of notes, with an optional noise layer) and looped tunes (a melody over
// a bass line). Noise comes from a fixed-seed generator, so the samples are
// the same on every run.

#include <cstdint>
#include <string>
#include <vector>

#include "manifest.h"

namespace artgen {

constexpr int kSampleRate = 22050;

// The samples of a sound entry (kind "fx" or "music"); empty with `error`
// set for a bad kind or note.
std::vector<int16_t> synthesize(const Entry& sound, std::string* error);

// A note name ("A4", "C#5", "Eb3") as its frequency in hertz; 0 for a rest
// ("R"), -1 for anything else.
double noteFrequency(const std::string& name);

}  // namespace artgen
