// Turns the house sources (text layers with a legend) into the house templates the game loads.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/io/FileWrite.h"
#include "generation/villages/StructureTemplate.h"

using namespace vm;

namespace {

// Each of six numbered text files is parsed into a block template and written out in the game's
// format, stopping at the first failure. The reader works in two passes: it first collects the
// legend and the raw rows of every layer, then checks the shape and turns each character into a
// block. Errors travel back as an empty optional plus a message, which main prints with the file's
// path.
bool ParseItem(const std::string& name, ItemId& id) {
    return ParseName(name, id);
}

bool ParseDirection(const std::string& name, Direction& d) {
    return ParseName(name, d);
}

// "door West", "legend", then "c Item decor face overlay height width data" lines, then for each layer
// "layer n" and its rows, North first, West to East.
std::optional<gen::Data> ReadHouse(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path);
    std::map<char, BlockData> legend;
    std::vector<std::vector<std::string>> layers;
    gen::Data t;
    std::string line;
    int lineNo = 0;
    bool inLegend = false;
    while (std::getline(in, line)) {
        ++lineNo;
        // Applies inside layers too, so a row can't begin with '#' and blank lines don't count as
        // rows.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "door") {
            std::string d;
            words >> d;
            if (!ParseDirection(d, t.DoorDirection))
                return error = "bad door at line " + std::to_string(lineNo), std::nullopt;
        } else if (first == "legend") {
            inLegend = true;
        } else if (first == "layer") {
            // Without this, a row whose first word is a single character would be parsed as a
            // legend entry.
            inLegend = false;
            layers.emplace_back();
        } else if (inLegend && first.size() == 1) {
            std::string item, face, overlay;
            int decor, height, width, data;
            // The numbers are read as int because extracting into a uint8_t would take one
            // character, not a number. A missing or non-numeric field fails the stream, which is
            // tested before the names are parsed.
            words >> item >> decor >> face >> overlay >> height >> width >> data;
            ItemId id;
            Direction f, o;
            if (!words || !ParseItem(item, id) || !ParseDirection(face, f) || !ParseDirection(overlay, o))
                return error = "bad legend at line " + std::to_string(lineNo), std::nullopt;
            legend[first[0]] = BlockData(id, static_cast<uint8_t>(decor), f, static_cast<uint8_t>(height),
                                         static_cast<uint8_t>(width), o, static_cast<uint8_t>(data));
        } else if (!layers.empty()) {
            // Keeps the whole line, not just its first word, so spaces count towards the width. A
            // space can't be a legend key, so one inside a row is refused later.
            layers.back().push_back(line);
        } else {
            return error = "unexpected text at line " + std::to_string(lineNo), std::nullopt;
        }
    }
    // A source that can't be opened yields no lines and ends here as well.
    if (layers.empty()) return error = "no layers", std::nullopt;
    // Layer 0 and its first row set the size that all other layers and rows must match.
    t.sizeY = static_cast<int>(layers.size());
    t.sizeZ = static_cast<int>(layers[0].size());
    t.sizeX = static_cast<int>(layers[0][0].size());
    t.Blocks.resize(static_cast<size_t>(t.sizeX * t.sizeY * t.sizeZ));
    for (int y = 0; y < t.sizeY; ++y) {
        // Compares only the number of rows with layer 0; a layer of 5 by 7 blocks passes.
        if (static_cast<int>(layers[y].size()) != t.sizeZ)
            return error = "layer " + std::to_string(y) + " is not square", std::nullopt;
        for (int r = 0; r < t.sizeZ; ++r) {
            const std::string& row = layers[y][r];
            if (static_cast<int>(row.size()) != t.sizeX)
                return error = "ragged row in layer " + std::to_string(y), std::nullopt;
            for (int x = 0; x < t.sizeX; ++x) {
                // Looked up only after the whole file is read, so legend lines may also come after
                // the layers that use them.
                auto it = legend.find(row[x]);
                if (it == legend.end())
                    return error = std::string("no legend for '") + row[x] + "'", std::nullopt;
                // Rows run from North down while z grows towards North: with 5 rows, row 0 lands
                // at z = 4 and row 4 at z = 0.
                t.At(x, y, t.sizeZ - 1 - r) = it->second;
            }
        }
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vellmark-houses <house sources> <assets out>\n");
        return 2;
    }
    // Templates written before a failure stay on disk; later houses are not attempted.
    for (int i = 0; i < 6; ++i) {
        const auto source = std::filesystem::path(argv[1]) / ("house_" + std::to_string(i) + ".txt");
        std::string error;
        const auto house = ReadHouse(source, error);
        if (!house) {
            std::fprintf(stderr, "%s: %s\n", source.string().c_str(), error.c_str());
            return 1;
        }
        const auto out =
            std::filesystem::path(argv[2]) / "HouseGenerator" / ("HouseGenerator_" + std::to_string(i));
        if (auto r = WriteFileAtomically(out, gen::HouseGenerator::Write(*house)); !r) {
            std::fprintf(stderr, "%s\n", r.error.c_str());
            return 1;
        }
    }
    return 0;
}
