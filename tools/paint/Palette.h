#pragma once
// The master palette: named ramps of five shades, darkest first. Shadows lean to violet and
// highlights to gold; a ramp given by one base colour is derived that way.

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "paint/Image.h"

namespace paint {

using Ramp = std::array<Rgba, 5>;

inline Rgba Hex(const std::string& text) {
    std::string t = text[0] == '#' ? text.substr(1) : text;
    if (t.size() != 6 && t.size() != 8) throw std::runtime_error("bad colour " + text);
    unsigned v = std::stoul(t, nullptr, 16);
    if (t.size() == 6) return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v), 255};
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

inline Ramp DeriveRamp(Rgba base) {
    const Rgba violet{40, 26, 58, 255};
    const Rgba gold{255, 238, 176, 255};
    return {Mix(base, violet, 0.62f), Mix(base, violet, 0.32f), base, Mix(base, gold, 0.28f),
            Mix(base, gold, 0.55f)};
}

class Palette {
  public:
    // Each line: a name, then five hex colours, or one "~hex" base colour to derive a ramp from.
    static Palette Load(const std::string& path) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read palette " + path);
        Palette p;
        std::string line;
        while (std::getline(in, line)) {
            if (auto hash = line.find("//"); hash != std::string::npos) line.resize(hash);
            std::istringstream words(line);
            std::string name, first;
            if (!(words >> name >> first)) continue;
            if (first[0] == '~') {
                p._ramps[name] = DeriveRamp(Hex(first.substr(1)));
                continue;
            }
            Ramp r{};
            r[0] = Hex(first);
            for (int i = 1; i < 5; ++i) {
                std::string c;
                if (!(words >> c)) throw std::runtime_error("ramp " + name + " needs five colours");
                r[i] = Hex(c);
            }
            p._ramps[name] = r;
        }
        return p;
    }

    const Ramp& operator[](const std::string& name) const {
        auto it = _ramps.find(name);
        if (it == _ramps.end()) throw std::runtime_error("no ramp named " + name);
        return it->second;
    }
    bool Has(const std::string& name) const { return _ramps.count(name) != 0; }

  private:
    std::map<std::string, Ramp> _ramps;
};

// A shade between ramp entries: 0 darkest, 4 lightest, clamped.
inline Rgba Shade(const Ramp& r, float t) {
    t = std::clamp(t, 0.0f, 4.0f);
    int i = std::min(3, static_cast<int>(t));
    float f = t - i;
    // Quantise to the ramp so textures keep a painted look rather than a gradient.
    return f < 0.5f ? r[i] : r[i + 1];
}

}  // namespace paint
