#pragma once
// Pixel grids written as text: a legend maps letters to colours, then each sprite is a block of
// equal-length rows, top row first. A legend entry is a hex colour, a ramp shade "ramp.N", or
// "$.N" or "%.N" (shade N of the first or second ramp the caller supplies, so a family shares
// one drawing).

#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "paint/Image.h"
#include "paint/Palette.h"

namespace paint {

class GridSheet {
  public:
    static GridSheet Load(const std::string& path) {
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read grid file " + path);
        GridSheet sheet;
        std::string line, current;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (line.empty() || line.rfind("//", 0) == 0) {
                current.clear();
                continue;
            }
            if (line.rfind("sprite ", 0) == 0) {
                current = line.substr(7);
                if (sheet._rows.count(current))
                    throw std::runtime_error(path + ": sprite " + current + " twice");
                sheet._rows[current];
                sheet._order.push_back(current);
                continue;
            }
            if (current.empty()) {
                // Legend: "x = value".
                if (line.size() < 5 || line[1] != ' ' || line[2] != '=' || line[3] != ' ')
                    throw std::runtime_error(path + ":" + std::to_string(lineNo) +
                                             ": expected a legend line 'x = colour'");
                sheet._legend[line[0]] = line.substr(4);
                continue;
            }
            auto& rows = sheet._rows[current];
            if (!rows.empty() && rows.front().size() != line.size())
                throw std::runtime_error(path + ":" + std::to_string(lineNo) + ": rows of " + current +
                                         " differ in length");
            rows.push_back(line);
        }
        return sheet;
    }

    bool Has(const std::string& name) const { return _rows.count(name) != 0; }

    // Takes in another file's sprites, each painted with its own file's legend.
    void Merge(const GridSheet& other) {
        for (const auto& name : other._order) {
            if (_rows.count(name)) throw std::runtime_error("sprite " + name + " is drawn twice");
            _order.push_back(name);
            _rows[name] = other._rows.at(name);
            _legends[name] = other._legend;
        }
    }
    const std::vector<std::string>& Names() const { return _order; }

    // Paints a sprite; `family` fills the "$.N" entries and `second` the "%.N" ones.
    Image Render(const std::string& name, const Palette& palette, const Ramp* family = nullptr,
                 const Ramp* second = nullptr) const {
        auto it = _rows.find(name);
        if (it == _rows.end()) throw std::runtime_error("no sprite named " + name);
        const auto& rows = it->second;
        auto own = _legends.find(name);
        const auto& legend = own != _legends.end() ? own->second : _legend;
        Image image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x)
                image.Set(static_cast<int>(x), static_cast<int>(y),
                          Colour(legend, rows[y][x], palette, family, second));
        return image;
    }

  private:
    static Rgba Colour(const std::map<char, std::string>& legend, char key, const Palette& palette,
                       const Ramp* family, const Ramp* second) {
        if (key == '.') return kClear;
        auto it = legend.find(key);
        if (it == legend.end())
            throw std::runtime_error(std::string("grid letter '") + key + "' has no colour");
        const std::string& v = it->second;
        if (v[0] == '#') return Hex(v);
        auto dot = v.rfind('.');
        if (dot == std::string::npos) throw std::runtime_error("bad legend entry " + v);
        int shade = std::stoi(v.substr(dot + 1));
        std::string ramp = v.substr(0, dot);
        if (ramp == "$" || ramp == "%") {
            const Ramp* r = ramp == "$" ? family : second;
            if (!r) throw std::runtime_error("grid uses a family ramp but none was given");
            return (*r)[shade];
        }
        return palette[ramp][shade];
    }

    std::map<char, std::string> _legend;
    std::map<std::string, std::vector<std::string>> _rows;
    std::vector<std::string> _order;
    std::map<std::string, std::map<char, std::string>> _legends;  // Sprites merged from other files.
};

}  // namespace paint
