/*
 * Turns one manifest entry into signed 16-bit samples. The entry's look picks an effect or a tune;
 * either one parses its note text, adds its layers into a buffer of doubles, and converts that
 * buffer as the last step, so layers can sum past 1 without overflowing on the way. Oscillator
 * phase, filter and noise state are locals, so the result depends on the entry alone. An empty
 * vector means failure, and the error pointer may be null.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace artgen {

namespace {

struct Note {
    double freq;  // 0: a rest
    double seconds;
};

// One period of the wave at phase p in [0, 1).
double wave(const std::string& shape, double p) {
    if (shape == "sine") return std::sin(2 * M_PI * p);
    if (shape == "triangle") return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    if (shape == "saw") return 2 * p - 1;
    if (shape == "pulse") return p < 0.25 ? 1 : -1;
    // Any unknown shape name also lands here, so a misspelt one plays as a square instead of
    // failing.
    return p < 0.5 ? 1 : -1;  // square
}

// Notes "NAME:SECONDS NAME:SECONDS ..." (effects) or "NAME/BEATS ..." (tunes,
// with the seconds of a beat given).
bool parseNotes(const std::string& text, double beatSeconds, std::vector<Note>& out) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        // Trailing spaces end the text here instead of yielding an empty token that would be
        // rejected.
        if (i >= text.size()) break;
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        std::string token = text.substr(i, end - i);
        i = end;
        size_t sep = token.find_first_of(":/");
        if (sep == std::string::npos) return false;
        double f = noteFrequency(token.substr(0, sep));
        double length = std::atof(token.c_str() + sep + 1);
        // Written as a negation so that NaN fails too; atof gives 0 for text that is not a number,
        // which is also refused. Notes already pushed stay in `out` on failure, so callers must
        // drop it.
        if (f < 0 || !(length > 0)) return false;
        // At 120 beats a minute a beat is 0.5 s, so "A4/2" lasts 1 s, while "A4:2" lasts 2 s
        // whatever the tempo.
        out.push_back({f, token[sep] == '/' ? length * beatSeconds : length});
    }
    return !out.empty();
}

// A fixed-seed generator for the noise layer.
struct Noise {
    uint32_t state;
    double next() {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits run from 0 to 16777215, which maps to [-1, 1). The state relies on
        // unsigned wraparound.
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

uint32_t seedOf(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

std::vector<int16_t> toPcm(const std::vector<double>& mix, double volume) {
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        // Clipping comes before the conversion: the result stays within ±32000, which fits an
        // int16_t.
        double v = std::clamp(mix[i] * volume, -1.0, 1.0);
        out[i] = static_cast<int16_t>(std::lround(v * 32000));
    }
    return out;
}

// Adds a line of notes to `mix`, each with a short attack and release so
// the joins do not click; returns the line's length in samples.
size_t addLine(std::vector<double>& mix, const std::vector<Note>& notes, const std::string& shape, double level,
               double sustain) {
    size_t at = 0;
    // The phase carries over from note to note, so a change of pitch does not restart the wave.
    double phase = 0;
    for (const Note& n : notes) {
        size_t count = static_cast<size_t>(std::lround(n.seconds * kSampleRate));
        if (mix.size() < at + count) mix.resize(at + count, 0.0);
        for (size_t k = 0; k < count && n.freq > 0; ++k) {
            double t = static_cast<double>(k) / kSampleRate;
            double left = static_cast<double>(count - k) / kSampleRate;
            // `sustain` is the level the decay reaches at the note's end: with 0.5, a note is at
            // about 0.71 halfway through. The minimum adds a 4 ms rise and a 10 ms fall.
            double env = std::min({1.0, t / 0.004, left / 0.01}) * std::pow(sustain, t / n.seconds);
            mix[at + k] += wave(shape, phase) * env * level;
            phase += n.freq / kSampleRate;
            // Keeps the phase in [0, 1), the range wave() needs.
            phase -= std::floor(phase);
        }
        at += count;
    }
    return at;
}

std::vector<int16_t> effect(const Entry& e, std::string* error) {
    std::string shape = e.get("wave", "square");
    std::vector<double> mix;
    std::vector<Note> notes;
    std::string noteText = e.get("notes");
    double seconds = e.number("dur", 0.15);
    if (!noteText.empty()) {
        if (!parseNotes(noteText, 0, notes)) {
            if (error) *error = e.name + ": bad notes";
            return {};
        }
        addLine(mix, notes, shape, 1.0, e.number("sustain", 0.5));
        // Notes override `dur`, so a noise layer spans exactly the run of notes.
        seconds = static_cast<double>(mix.size()) / kSampleRate;
    } else if (!e.get("tone").empty()) {
        // A sweep from one frequency to another.
        std::string tone = e.get("tone");
        size_t dash = tone.find('-');
        double f0 = std::atof(tone.c_str());
        double f1 = dash == std::string::npos ? f0 : std::atof(tone.c_str() + dash + 1);
        size_t count = static_cast<size_t>(std::lround(seconds * kSampleRate));
        mix.assign(count, 0.0);
        double phase = 0;
        for (size_t k = 0; k < count; ++k) {
            double t = static_cast<double>(k) / static_cast<double>(count);
            // The pitch moves by equal ratios, not equal steps: "400-100" passes 200 Hz at the
            // halfway point, not 250.
            double f = f0 * std::pow(f1 / f0, t);
            double env =
                std::min(1.0, static_cast<double>(k) / (0.003 * kSampleRate)) * std::pow(1 - t, e.number("decay", 1.5));
            mix[k] = wave(shape, phase) * env;
            phase += f / kSampleRate;
            phase -= std::floor(phase);
        }
    }
    double noiseLevel = e.number("noise", 0);
    if (noiseLevel > 0) {
        size_t count = std::max(mix.size(), static_cast<size_t>(std::lround(seconds * kSampleRate)));
        mix.resize(count, 0.0);
        // Seeding from the name gives a sound the same noise wherever its entry stands in the
        // manifest.
        Noise noise{seedOf(e.name)};
        double cutoff = e.number("lowpass", 4000);
        // Coefficient of a one-pole low-pass filter; a cutoff of 4000 Hz gives about 0.68, and a
        // lower cutoff smooths more.
        double alpha = 1 - std::exp(-2 * M_PI * cutoff / kSampleRate);
        double low = 0;
        for (size_t k = 0; k < count; ++k) {
            double t = static_cast<double>(k) / static_cast<double>(count);
            low += alpha * (noise.next() - low);
            double env = std::min(1.0, static_cast<double>(k) / (0.002 * kSampleRate)) *
                         std::pow(1 - t, e.number("noisedecay", 2.0));
            mix[k] += low * env * noiseLevel;
        }
    }
    if (mix.empty()) {
        if (error) *error = e.name + ": an effect needs notes=, tone= or noise=";
        return {};
    }
    return toPcm(mix, e.number("vol", 0.45));
}

std::vector<int16_t> tune(const Entry& e, std::string* error) {
    double beat = 60.0 / e.number("bpm", 120);
    std::vector<Note> melody, bass;
    if (!parseNotes(e.get("melody"), beat, melody) || !parseNotes(e.get("bass"), beat, bass)) {
        if (error) *error = e.name + ": a tune needs melody= and bass= notes";
        return {};
    }
    std::vector<double> mix;
    size_t length = addLine(mix, melody, e.get("wave", "pulse"), 0.55, 0.35);
    // The bass repeats until the melody ends; the tune loops from there.
    std::vector<double> low;
    while (low.size() < length) {
        std::vector<double> one;
        addLine(one, bass, "triangle", 0.7, 0.6);
        low.insert(low.end(), one.begin(), one.end());
    }
    // The loop above guarantees that `low` has at least `length` samples. Peaks can reach 0.55 +
    // 0.7 = 1.25, which the default volume of 0.35 brings to about 0.44, clear of clipping.
    for (size_t k = 0; k < length; ++k) mix[k] += low[k];
    mix.resize(length);
    return toPcm(mix, e.number("vol", 0.35));
}

}  // namespace

double noteFrequency(const std::string& name) {
    if (name == "R") return 0;
    if (name.size() < 2) return -1;
    // Counted up from C, because octave numbers change at C and not at A.
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = name[0];
    if (letter < 'A' || letter > 'G') return -1;
    int n = semitones[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') n += 1, ++i;
    else if (name[i] == 'b') n -= 1, ++i;
    // Exactly one digit from 0 to 8 must end the name, so "C#" and "A10" are refused.
    if (i >= name.size() || name[i] < '0' || name[i] > '8' || i + 1 != name.size()) return -1;
    int octave = name[i] - '0';
    // A4 gives 12 * 5 + 9 = 69, the 440 Hz reference; "Cb4" gives 59, the same pitch as "B3".
    int midi = 12 * (octave + 1) + n;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<int16_t> synthesize(const Entry& sound, std::string* error) {
    if (sound.look == "fx") return effect(sound, error);
    if (sound.look == "music") return tune(sound, error);
    if (error) *error = sound.name + ": unknown sound kind " + sound.look;
    return {};
}

}  // namespace artgen
