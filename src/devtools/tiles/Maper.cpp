/*
 * Formats one row of the tile-look table as a C# array declaration and adds it to the end of a
 * text file. Convert gets the line from Line before it touches the file, so a bad order leaves the
 * file as it was.
 */
#include "devtools/tiles/Maper.h"

#include "blocks/tiles/TileMap.h"
#include "core/io/FileWrite.h"
#include "engine/base/Log.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vm::devtools {

std::string Maper::Line() const {
    const std::vector<std::uint8_t>& table = TileMap::Native().tile_map_array_new_32();
    // Widened before multiplying, so a large order cannot overflow int and slip past the range
    // check.
    const long long start = static_cast<long long>(_order) * TileMap::kRowEntries;
    if (_order < 0 || start + TileMap::kRowEntries > static_cast<long long>(table.size()))
        throw std::out_of_range("tile look " + std::to_string(_order));
    unsigned b[12];
    for (int i = 0; i < 12; ++i) b[i] = table[static_cast<size_t>(start + i)];
    // Argument 12, the item id, becomes the start of the array's name: "Stone" gives "StoneHigh".
    // Doubled braces print as single ones.
    return fmt::format(
        "private static readonly Vector2i[] {12}High ={{new Vector2i({0}, {1}), new Vector2i({2}, {3}), new "
        "Vector2i({4}, {5}),new Vector2i({6}, {7}), new Vector2i({8}, {9}), new Vector2i({10}, {11})}};",
        b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], _itemId);
}

bool Maper::Convert() const {
    std::string line;
    try {
        line = Line();
    } catch (const std::out_of_range& e) {
        engine::LogError("No {} in the tile-look table", e.what());
        return false;
    }
    // Appending is a rewrite of the whole file through the atomic writer, so a crash keeps the old lines.
    std::string text;
    // If the file cannot be opened, as on the first run, the text starts empty.
    if (std::ifstream in{OutputPath(), std::ios::binary}) {
        std::ostringstream old;
        old << in.rdbuf();
        text = old.str();
    }
    text += line + "\n";
    if (auto r = WriteFileAtomically(OutputPath(), text); !r) {
        engine::LogError("{}", r.error);
        return false;
    }
    return true;
}

}  // namespace vm::devtools
