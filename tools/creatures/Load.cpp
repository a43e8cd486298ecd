/*
 * Turns the creature text file into a Catalogue, one line at a time. A line is cut at its //
 * remark, split at white space into a leading word, one optional bare name and key=value pairs,
 * and then handed to the branch for its leading word. Parts go to the creature read last, so the
 * order of lines matters. The names that skins, armour and parts refer to are stored as text and
 * not looked up here.
 */
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "creatures/Creatures.h"

namespace creatures {

namespace {

// Reads "1,-2.5,3" as {1, -2.5, 3}. The value must hold no spaces, because the line was already
// split at white space before it got here.
std::array<float, 3> Triple(const std::string& v, const std::string& where) {
    std::array<float, 3> out{};
    std::istringstream in(v);
    char comma = 0;
    if (!(in >> out[0] >> comma >> out[1] >> comma >> out[2]))
        throw std::runtime_error(where + ": expected x,y,z, got " + v);
    return out;
}

}  // namespace

Catalogue LoadCreatures(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Catalogue catalogue;
    std::vector<Creature>& out = catalogue.creatures;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string where = path + ":" + std::to_string(lineNo);
        // The line was counted before this cut, so messages give the number an editor shows. No
        // value can contain two slashes in a row.
        if (auto c = line.find("//"); c != std::string::npos) line.resize(c);
        std::istringstream words(line);
        std::string head, name;
        if (!(words >> head)) continue;
        std::vector<std::pair<std::string, std::string>> kv;
        std::string w;
        while (words >> w) {
            // The first equals sign divides the word, so a=b=c is key a with value b=c.
            auto eq = w.find('=');
            if (eq == std::string::npos) {
                if (!name.empty()) throw std::runtime_error(where + ": stray word " + w);
                name = w;
            } else {
                kv.emplace_back(w.substr(0, eq), w.substr(eq + 1));
            }
        }
        if (head == "creature") {
            Creature c;
            c.name = name;
            for (auto& [k, v] : kv) {
                if (k == "texture") {
                    // For 64x32 the x is at index 2, which gives width 64 and height 32.
                    auto x = v.find('x');
                    c.textureWidth = std::stoi(v.substr(0, x));
                    c.textureHeight = std::stoi(v.substr(x + 1));
                } else if (k == "plan") {
                    c.plan = v;
                } else if (k == "attack") {
                    if (v != "strike" && v != "swell")
                        throw std::runtime_error(where + ": unknown attack " + v);
                    c.attack = v;
                } else if (k == "hands") {
                    c.hands = v;
                } else {
                    // Any key not named above counts as a colour, so a new creature setting needs
                    // its own branch before this one.
                    c.ramps.emplace_back(k, v);  // A colour of this creature.
                }
            }
            out.push_back(c);
            continue;
        }
        if (head == "armour") {
            Armour a;
            a.material = name;
            for (auto& [k, v] : kv) {
                if (k == "ramp")
                    a.ramp = v;
                else if (k == "of")
                    a.of = v;
                else
                    throw std::runtime_error(where + ": unknown armour setting " + k);
            }
            catalogue.armour.push_back(a);
            continue;
        }
        if (head == "skin") {
            Skin skin;
            skin.name = name;
            for (auto& [k, v] : kv) {
                if (k == "of")
                    skin.of = v;
                else
                    skin.ramps.emplace_back(k, v);
            }
            catalogue.skins.push_back(skin);
            continue;
        }
        // A part needs a creature before it, since out.back() below would have nothing to refer
        // to.
        if (head != "part" || out.empty()) throw std::runtime_error(where + ": expected creature or part");
        Part p;
        p.name = name;
        for (auto& [k, v] : kv) {
            if (k == "parent")
                p.parent = v;
            else if (k == "pivot")
                p.pivot = Triple(v, where);
            else if (k == "from")
                p.from = Triple(v, where);
            else if (k == "size")
                p.size = Triple(v, where);
            else if (k == "paint")
                p.paint = v;
            else if (k == "role")
                p.role = v;
            else if (k == "face")
                p.face = v;
            else if (k == "pattern")
                p.pattern = v;
            else
                throw std::runtime_error(where + ": unknown part setting " + k);
        }
        out.back().parts.push_back(p);
    }
    return catalogue;
}

}  // namespace creatures
