#pragma once
// A small synthesiser for the game's sounds: each sound is a recipe of layers (tones and
// noises with envelopes, pitch sweeps and filters), rendered to mono samples, levelled and
// faded so it never clicks or clips. Used only by the sound program.

#include <map>
#include <string>
#include <vector>

namespace sounds {

constexpr int kRate = 44100;

// One layer: every value has a default, so a recipe line names only what it changes.
struct Layer {
    std::string kind = "tone";  // "tone" or "noise"
    std::string wave = "sine";  // sine, triangle, saw, square (tones only)
    float at = 0, dur = 0.1f, gain = 1;
    float freq = 440, freq1 = -1;      // Start and end pitch in hertz; -1 keeps the start.
    float attack = 0.002f, decay = 4;  // Attack in seconds; exponential decay rate over the layer.
    float lp = 0, lp1 = -1, hp = 0, bp = 0, bp1 = -1, q = 1.5f;  // Filters in hertz; 0 is off.
    float vibRate = 0, vibDepth = 0;      // Vibrato rate in hertz and depth as a pitch fraction.
    float grains = 0, grainDur = 0.004f;  // Noise only: that many bursts a second instead of a steady hiss.
    float tremRate = 0, tremDepth = 0;    // Amplitude wobble.
};

struct Recipe {
    std::string name;
    int variants = 1;
    float level = -18;     // Target loudness: RMS in dB below full scale.
    float jitter = 0.06f;  // Pitch spread between variants, as a fraction.
    bool loop = false;     // Loops get their ends cross-faded so they repeat seamlessly.
    std::vector<Layer> layers;
};

// Reads recipes: "sound <name> [variants=N] [level=dB] [jitter=x] [loop]" then layer lines
// "tone|noise key=value ...", up to the next sound.
std::vector<Recipe> LoadRecipes(const std::string& path);

// The samples of one variant, in [-1, 1].
std::vector<float> Render(const Recipe& recipe, int variant);

void WriteWav(const std::vector<float>& samples, const std::string& path);

}  // namespace sounds
