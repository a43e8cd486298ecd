/*
 * Turns recipe text into mono WAV files in three steps: LoadRecipes parses the text, Render mixes
 * and levels one variant, and WriteWav stores the samples. Within Render, RenderLayer adds each
 * layer to one shared buffer: a source from Wave or hashed noise passes through optional Svf
 * filters and an envelope. Seeds derive from the recipe name, variant and layer index, so the same
 * recipe gives the same samples on each run. Bad recipe input is thrown as std::runtime_error.
 */
#include "sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "paint/Noise.h"

namespace sounds {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float ParseFloat(const std::string& v, const std::string& where) {
    try {
        size_t used = 0;
        float f = std::stof(v, &used);
        // stof stops at the first character it cannot use, so 12abc would pass as 12 without this
        // count.
        if (used != v.size()) throw std::invalid_argument(v);
        return f;
    } catch (const std::exception&) {
        throw std::runtime_error(where + ": not a number: " + v);
    }
}

// Numeric settings go through a table of member pointers, so a new key needs one row. The wave
// name is stored unchecked; an unknown one throws from Wave when a tone is rendered.
void SetLayerValue(Layer& l, const std::string& key, const std::string& v, const std::string& where) {
    if (key == "wave") {
        l.wave = v;
        return;
    }
    auto f = [&] { return ParseFloat(v, where); };
    static const std::map<std::string, float Layer::*> kFields = {{"at", &Layer::at},
                                                                  {"dur", &Layer::dur},
                                                                  {"gain", &Layer::gain},
                                                                  {"f", &Layer::freq},
                                                                  {"f1", &Layer::freq1},
                                                                  {"attack", &Layer::attack},
                                                                  {"decay", &Layer::decay},
                                                                  {"lp", &Layer::lp},
                                                                  {"lp1", &Layer::lp1},
                                                                  {"hp", &Layer::hp},
                                                                  {"bp", &Layer::bp},
                                                                  {"bp1", &Layer::bp1},
                                                                  {"q", &Layer::q},
                                                                  {"vib", &Layer::vibRate},
                                                                  {"vibdepth", &Layer::vibDepth},
                                                                  {"grains", &Layer::grains},
                                                                  {"graindur", &Layer::grainDur},
                                                                  {"trem", &Layer::tremRate},
                                                                  {"tremdepth", &Layer::tremDepth}};
    auto it = kFields.find(key);
    if (it == kFields.end()) throw std::runtime_error(where + ": unknown setting " + key);
    l.*(it->second) = f();
}

// A state-variable filter: low, high and band outputs. It runs at twice the sample rate, which
// keeps it stable up to high cutoffs.
struct Svf {
    float low = 0, band = 0;
    float Step(float in, float cutoff, float q, int mode) {
        // The cutoff is capped at 17640 Hz, which holds f to about 1.18. The divisor 2 * kRate
        // belongs with the two passes below; change them together.
        float f = 2 * std::sin(3.14159265f * std::min(cutoff, kRate * 0.4f) / (2 * kRate));
        float damp = 1 / std::max(0.5f, q);
        float high = 0;
        for (int pass = 0; pass < 2; ++pass) {
            // The order matters: low takes the old band, high the new low, and band the new high.
            low += f * band;
            high = in - low - damp * band;
            band += f * high;
        }
        return mode == 0 ? low : mode == 1 ? high : band;
    }
};

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

float Wave(const std::string& wave, float phase) {
    // Phase counts cycles, not radians: 2.25 wraps to 0.25, where the sine peaks.
    float p = phase - std::floor(phase);
    if (wave == "sine") return std::sin(kTwoPi * p);
    if (wave == "triangle") return 4 * std::abs(p - 0.5f) - 1;
    // Saw and square are rounded a little so they are not harsh.
    if (wave == "saw") return (2 * p - 1) * 0.8f + std::sin(kTwoPi * p) * 0.2f;
    if (wave == "square") return std::tanh(std::sin(kTwoPi * p) * 4);
    throw std::runtime_error("unknown wave " + wave);
}

void RenderLayer(const Layer& l, float pitch, uint32_t seed, std::vector<float>& out) {
    int start = static_cast<int>(l.at * kRate), count = static_cast<int>(l.dur * kRate);
    // The buffer only grows, filled with zeros, so layers may overlap or leave silent gaps. With
    // at=0.5 and dur=0.25 a layer covers samples 22050 to 33074.
    if (out.size() < static_cast<size_t>(start + count)) out.resize(start + count, 0);
    Svf lowpass, highpass, bandpass;
    float phase = 0;
    float grain = 0;
    int grainLeft = 0;
    for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / kRate, u = static_cast<float>(i) / std::max(1, count);
        float s;
        if (l.kind == "tone") {
            // The sweep is geometric, equal in octaves: from 400 to 100 Hz it passes 200 halfway.
            float f = (l.freq1 > 0 ? l.freq * std::pow(l.freq1 / l.freq, u) : l.freq) * pitch;
            if (l.vibRate > 0) f *= 1 + l.vibDepth * std::sin(kTwoPi * l.vibRate * t);
            // Summing the phase keeps the wave continuous while the pitch moves; computing it from
            // f * t would make it jump.
            phase += f / kRate;
            s = Wave(l.wave, phase);
        } else {
            s = paint::Rand01(i, 0, seed) * 2 - 1;
            if (l.grains > 0) {
                // Sparse bursts: crunch, crackle and rustle rather than hiss.
                if (grainLeft <= 0 && paint::Rand01(i, 1, seed) < l.grains / kRate) {
                    // A burst lasts 0.5 to 1.5 times grainDur, so 0.004 s gives 88 to 264 samples.
                    // No new burst starts while one runs.
                    grainLeft = static_cast<int>(l.grainDur * kRate * (0.5f + paint::Rand01(i, 2, seed)));
                    grain = 0.4f + 0.6f * paint::Rand01(i, 3, seed);
                }
                s *= grainLeft-- > 0 ? grain : 0.04f;
            }
        }
        // The filters run in series, each with its own state. Cutoffs scale with pitch, which is
        // how jitter reaches noise layers, and they sweep linearly: 4000 to 1000 Hz passes 2500
        // halfway.
        if (l.lp > 0) s = lowpass.Step(s, (l.lp1 > 0 ? Lerp(l.lp, l.lp1, u) : l.lp) * pitch, 0.7f, 0);
        if (l.hp > 0) s = highpass.Step(s, l.hp * pitch, 0.7f, 1);
        if (l.bp > 0) s = bandpass.Step(s, (l.bp1 > 0 ? Lerp(l.bp, l.bp1, u) : l.bp) * pitch, l.q, 2);
        // Attack is in seconds, with a floor that avoids dividing by zero. Decay follows u, so
        // decay=4 falls to about 0.018 by the end whatever the duration.
        float env = std::min(1.0f, t / std::max(0.0005f, l.attack)) * std::exp(-l.decay * u);
        env *= std::min(1.0f, (count - i) / (0.004f * kRate));  // Every layer ends in a short fade.
        // Tremolo only lowers the level: a depth of 0.5 swings the gain between 0.5 and 1.
        if (l.tremRate > 0) env *= 1 - l.tremDepth * (0.5f + 0.5f * std::sin(kTwoPi * l.tremRate * t));
        out[start + i] += s * env * l.gain;
    }
}

}  // namespace

std::vector<Recipe> LoadRecipes(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Recipe> recipes;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string where = path + ":" + std::to_string(lineNo);
        if (auto c = line.find("//"); c != std::string::npos) line.resize(c);
        std::istringstream words(line);
        std::string head;
        if (!(words >> head)) continue;
        std::vector<std::pair<std::string, std::string>> settings;
        std::string word;
        std::vector<std::string> flags;
        while (words >> word) {
            auto eq = word.find('=');
            if (eq == std::string::npos)
                flags.push_back(word);
            else
                settings.emplace_back(word.substr(0, eq), word.substr(eq + 1));
        }
        if (head == "sound") {
            if (flags.empty()) throw std::runtime_error(where + ": a sound needs a name");
            Recipe r;
            // The first bare word is the name, so it must come before loop; key=value words may
            // stand anywhere after the head.
            r.name = flags[0];
            r.loop = std::find(flags.begin(), flags.end(), "loop") != flags.end();
            for (auto& [k, v] : settings) {
                if (k == "variants")
                    r.variants = static_cast<int>(ParseFloat(v, where));
                else if (k == "level")
                    r.level = ParseFloat(v, where);
                else if (k == "jitter")
                    r.jitter = ParseFloat(v, where);
                else
                    throw std::runtime_error(where + ": unknown sound setting " + k);
            }
            recipes.push_back(r);
            continue;
        }
        if (head != "tone" && head != "noise")
            throw std::runtime_error(where + ": expected sound, tone or noise");
        // Layers attach to the latest recipe, and back() on an empty vector would be undefined.
        if (recipes.empty()) throw std::runtime_error(where + ": a layer before any sound");
        Layer l;
        l.kind = head;
        for (auto& [k, v] : settings) SetLayerValue(l, k, v, where);
        recipes.back().layers.push_back(l);
    }
    return recipes;
}

std::vector<float> Render(const Recipe& recipe, int variant) {
    uint32_t seed = 17;
    // The cast gives the same seed whether char is signed or not; the unsigned sum may wrap
    // harmlessly.
    for (char c : recipe.name) seed = seed * 31 + static_cast<unsigned char>(c);
    seed += static_cast<uint32_t>(variant) * 7919u;
    // The bool multiplies as 0 or 1, so a lone variant 0 keeps its exact pitch. Otherwise
    // jitter=0.06 gives 0.94 to 1.06, shared by all layers.
    float pitch = 1 + (paint::Rand01(variant, 5, seed) - 0.5f) * 2 * recipe.jitter *
                          (variant > 0 || recipe.variants > 1);
    std::vector<float> out;
    for (size_t i = 0; i < recipe.layers.size(); ++i)
        RenderLayer(recipe.layers[i], pitch, seed + static_cast<uint32_t>(i) * 101, out);
    if (out.empty()) throw std::runtime_error("sound " + recipe.name + " is empty");
    if (recipe.loop) {
        // Cross-fade the last quarter second into the start, so the loop has no seam.
        size_t fade = std::min(out.size() / 3, static_cast<size_t>(kRate / 4));
        // One second of sound gives fade = 11025. Sample 0 becomes old sample 33075, which
        // directly follows 33074, the last one kept, so the wrap is continuous. The limit of a
        // third keeps head and tail apart.
        for (size_t i = 0; i < fade; ++i) {
            float t = static_cast<float>(i) / fade;
            out[i] = out[i] * t + out[out.size() - fade + i] * (1 - t);
        }
        // The tail now lives in the start; left in place it would be heard twice.
        out.resize(out.size() - fade);
    } else {
        // No sound starts or ends on a jump.
        size_t edge = std::min(out.size() / 4, static_cast<size_t>(kRate / 500));
        for (size_t i = 0; i < edge; ++i) {
            float t = static_cast<float>(i) / edge;
            out[i] *= t;
            out[out.size() - 1 - i] *= t;
        }
    }
    // Level to the recipe's loudness, then keep every peak below full scale.
    double sum = 0;
    for (float s : out) sum += s * s;
    float rms = static_cast<float>(std::sqrt(sum / out.size()));
    // The negated test also catches NaN, and a zero here would divide the gain below.
    if (!(rms > 0) || !std::isfinite(rms))
        throw std::runtime_error("sound " + recipe.name + " is silent or unstable");
    // Level -18 asks for an RMS of about 0.126, so a measured 0.25 gives a gain near 0.5.
    float gain = std::pow(10.0f, recipe.level / 20) / rms;
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::abs(s * gain));
    // The whole sound is turned down rather than clipped, so a peaky one ends quieter than its
    // level.
    if (peak > 0.89f) gain *= 0.89f / peak;
    for (float& s : out) s *= gain;
    return out;
}

void WriteWav(const std::vector<float>& samples, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path);
    // Bytes go out in memory order, so the header and samples are right only on a little-endian
    // machine, as RIFF requires.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // This size leaves out the 8 bytes up to and including itself: 36 more header bytes, then the
    // data.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float s : samples)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace sounds
