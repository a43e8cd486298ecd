/*
 * Turns the written source of a blueprint into the blueprint itself. Parse() first reads the lines
 * into a legend, sign texts and layers of letters, and checks the shape only after the last line.
 * It then replaces each letter by its legend block, works out how fences and panes connect, and
 * makes the records of the signs. The first problem found ends the work with a message and no
 * result. Cells are kept in one flat array with y outermost, then x, then z, and each step relies
 * on that order.
 */
#include "devtools/BlueprintSource.h"

#include "blocks/BlockTable.h"
#include "core/io/ByteWriter.h"
#include "core/io/FileRead.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "world/BlockHelper.h"

#include <fmt/format.h>

#include <map>
#include <sstream>
#include <vector>

namespace vm {

namespace {

enum class Family { None, Fence, Pane };

// Decides which blocks get side bits at all. Walls behave as fences and iron bars as panes; a kind
// added here is also joined to by its neighbours of the same family.
Family FamilyOf(ItemId id) {
    switch (id) {
        case ItemId::Oak_Fence:
        case ItemId::Nether_Brick_Fence:
        case ItemId::Cobblestone_Wall:
            return Family::Fence;
        case ItemId::Glass_Pane:
        case ItemId::Iron_Bars:
            return Family::Pane;
        default:
            return Family::None;
    }
}

// Whether a fence or pane of `family` reaches out to the cell beside it.
bool Joins(Family family, const BlockData& other) {
    const ItemId id = other.GetItemId();
    const auto raw = static_cast<std::uint8_t>(id);
    // Has to come before the table is asked: ids outside 0 to 255 would have been cut down to some
    // other block's byte in raw.
    if (static_cast<int>(id) < 0 || static_cast<int>(id) > 255 || id == ItemId::Air) return false;
    const bool wholeBlock =
        BlockTable::Get().IsCube(raw) && BlockTable::Get().IsCollider(raw) && id != ItemId::Leaves;
    // Fences also join gates, and panes also join glass, which is accepted by name whatever the
    // table says of it. Fences and panes do not join each other through their family.
    if (family == Family::Fence)
        return FamilyOf(id) == Family::Fence || BlockHelper::IsFenceGate(id) || wholeBlock;
    return FamilyOf(id) == Family::Pane || id == ItemId::Glass || wholeBlock;
}

// Side bits as the mesher reads them: west 1, north 2, east 4, south 8.
void JoinFences(Vector3i size, std::vector<BlockData>& cells) {
    // Gives null beyond the sides of the box, so an edge cell has no neighbour there. The height
    // is not checked, as callers stay within their own layer.
    const auto at = [&](int x, int y, int z) -> BlockData* {
        if (x < 0 || z < 0 || x >= size.x || z >= size.z) return nullptr;
        return &cells[static_cast<std::size_t>((y * size.x + x) * size.z + z)];
    };
    struct Side {
        int dx, dz;
        std::uint8_t bit;
    };
    constexpr Side kSides[] = {{-1, 0, 1}, {0, 1, 2}, {1, 0, 4}, {0, -1, 8}};
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            for (int z = 0; z < size.z; ++z) {
                BlockData& cell = *at(x, y, z);
                const Family family = FamilyOf(cell.GetItemId());
                if (family == Family::None) continue;
                // A fence with joining neighbours to the west and east gets 1 + 4 = 5, one
                // standing alone gets 0.
                std::uint8_t bits = 0;
                for (const Side& s : kSides)
                    if (const BlockData* n = at(x + s.dx, y, z + s.dz); n && Joins(family, *n)) bits |= s.bit;
                // Overwrites the data value given in the legend for fences and panes. Writing in
                // place is harmless to cells visited later, because Joins() looks only at the
                // block id.
                cell.SetAdditionalData(bits);
            }
}

template <class E>
bool ParseWord(std::istringstream& words, E& out) {
    std::string word;
    if (!(words >> word)) return true;  // absent: the default stands
    return ParseName(word, out);
}

// Accepts 0 to max and leaves the preset value when the word is absent. Anything else fails,
// including trailing characters as in "12a" and numbers too large for an int, for which stoi
// throws.
bool ParseNumber(std::istringstream& words, int& out, int max) {
    std::string word;
    if (!(words >> word)) return true;
    try {
        std::size_t used = 0;
        const int value = std::stoi(word, &used);
        if (used != word.size() || value < 0 || value > max) return false;
        out = value;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::optional<BlueprintSource> BlueprintSource::Parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::map<char, BlockData> legend;
    std::map<char, std::string> texts;
    // Each row keeps its line number, because its length and letters are checked only after the
    // whole text is read.
    struct Row {
        int line;
        std::string letters;
    };
    std::vector<std::vector<Row>> layers;
    std::vector<int> layerLines;
    std::string id, name;
    // Marks a price not yet given, since 0 is a valid price.
    int price = -1;
    enum class Section { Head, Legend, Layer } section = Section::Head;
    std::string line;
    int lineNo = 0;
    const auto failAt = [&](int at, const std::string& why) -> std::optional<BlueprintSource> {
        error = fmt::format("line {}: {}", at, why);
        return std::nullopt;
    };
    const auto fail = [&](const std::string& why) { return failAt(lineNo, why); };
    const auto failWhole = [&](const std::string& why) -> std::optional<BlueprintSource> {
        error = why;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Skipped inside layers too, so a row of letters cannot begin with '#'.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        // Headings are tested before the section, so these words open a new section even within a
        // layer.
        if (first == "legend") {
            section = Section::Legend;
        } else if (first == "layer") {
            section = Section::Layer;
            layers.emplace_back();
            layerLines.push_back(lineNo);
        } else if (section == Section::Head && first == "id") {
            words >> id;
        } else if (section == Section::Head && first == "name") {
            std::getline(words >> std::ws, name);
        } else if (section == Section::Head && first == "price") {
            // A line with the bare word "price" parses as absent and leaves -1, which the second
            // test catches.
            if (!ParseNumber(words, price, 1'000'000) || price < 0)
                return fail("a price is a number of coins");
        } else if (section != Section::Layer && first == "text") {
            std::string letter, text;
            words >> letter;
            std::getline(words >> std::ws, text);
            if (letter.size() != 1 || text.empty()) return fail("a text line is: text letter words");
            // A second text for the same letter replaces the first, unlike a legend letter, which
            // may be given once.
            texts[letter[0]] = text;
        } else if (section == Section::Legend && first.size() == 1) {
            ItemId kind;
            std::string kindName;
            words >> kindName;
            if (!ParseName(kindName, kind) || static_cast<int>(kind) < 0 || static_cast<int>(kind) > 255)
                return fail(fmt::format("'{}' is no block", kindName));
            // Words left out at the end keep these values, so "S Stone" is complete. Since the
            // words go by position, setting the data value means writing all those before it.
            int variant = 0, height = 15, width = 15, data = 0;
            Direction face = Direction::South, overlay = Direction::None;
            if (!ParseNumber(words, variant, 255) || !ParseWord(words, face) || !ParseWord(words, overlay) ||
                !ParseNumber(words, height, 15) || !ParseNumber(words, width, 15) ||
                !ParseNumber(words, data, 255))
                return fail("a legend line is: letter kind variant face overlay height width data");
            if (legend.contains(first[0])) return fail(fmt::format("'{}' is in the legend twice", first[0]));
            // The constructor takes height and width before the overlay, while the legend line has
            // the overlay first.
            legend[first[0]] =
                BlockData(kind, static_cast<std::uint8_t>(variant), face, static_cast<std::uint8_t>(height),
                          static_cast<std::uint8_t>(width), overlay, static_cast<std::uint8_t>(data));
        } else if (section == Section::Layer) {
            layers.back().push_back({lineNo, line});
        } else {
            return fail(fmt::format("'{}' is not understood here", first));
        }
    }
    if (id.empty()) return failWhole("the source names no id");
    if (name.empty()) return failWhole("the source names no name");
    if (price < 0) return failWhole("the source names no price");
    if (layers.empty() || layers[0].empty() || layers[0][0].letters.empty())
        return failWhole("the source has no layers");

    // The first layer sets the measure: its first row gives x, its number of rows z. The number of
    // layers gives y, the first being the lowest.
    const Vector3i size{static_cast<int>(layers[0][0].letters.size()), static_cast<int>(layers.size()),
                        static_cast<int>(layers[0].size())};
    std::vector<BlockData> cells(static_cast<std::size_t>(size.x * size.y * size.z));
    // Remembers the letter of each cell, as two letters may stand for the same sign block with
    // different texts.
    std::vector<char> letterOf(cells.size());
    for (int y = 0; y < size.y; ++y) {
        if (static_cast<int>(layers[y].size()) != size.z)
            return failAt(layerLines[y],
                          fmt::format("layer {} has {} rows, not {}", y, layers[y].size(), size.z));
        for (int row = 0; row < size.z; ++row) {
            const std::string& letters = layers[y][row].letters;
            const int at = layers[y][row].line;
            if (static_cast<int>(letters.size()) != size.x)
                return failAt(at, fmt::format("row {} of layer {} is not {} long", row, y, size.x));
            for (int x = 0; x < size.x; ++x) {
                const auto it = legend.find(letters[x]);
                if (it == legend.end())
                    return failAt(at, fmt::format("'{}' is not in the legend", letters[x]));
                // With three rows, row 0 becomes z = 2 and row 2 becomes z = 0.
                const int z = size.z - 1 - row;  // the top row is the north side
                cells[static_cast<std::size_t>((y * size.x + x) * size.z + z)] = it->second;
                letterOf[static_cast<std::size_t>((y * size.x + x) * size.z + z)] = letters[x];
            }
        }
    }
    // Needs all cells in place, because a fence looks at neighbours on both sides, including those
    // that come later in the array.
    JoinFences(size, cells);

    // One record for each sign in cell order, as a capture would have made them. A record's position is
    // set again wherever the blueprint is built.
    ByteWriter records(Endian::Little);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const ItemId kind = cells[i].GetItemId();
        if (kind == ItemId::Monster_Spawner || kind == ItemId::Item_Frame)
            return failWhole("spawners and item frames are not offered in a built-in blueprint");
        if (kind != ItemId::Standing_Sign && kind != ItemId::Wall_Sign) continue;
        const auto text = texts.find(letterOf[i]);
        if (text == texts.end()) return failWhole(fmt::format("the sign '{}' has no text line", letterOf[i]));
        // Undoes the flat index. In a box 4 wide and 3 deep, i = 19 gives y = 19 / 12 = 1, x = 19
        // / 3 % 4 = 2 and z = 19 % 3 = 1.
        const int y = static_cast<int>(i) / (size.x * size.z), x = static_cast<int>(i) / size.z % size.x,
                  z = static_cast<int>(i) % size.z;
        const auto record = TileEntityManager::SignRecord(kind, {x, y, z}, text->second);
        // Each record is preceded by its length in bytes, which marks where the next one starts.
        records.I32(static_cast<std::int32_t>(record.size()));
        records.Bytes(record);
    }

    BlueprintSource source;
    source.blueprint.SetUid(id);
    source.blueprint.SetName(name);
    source.blueprint.SetPrice(price);
    // Gives the cells away, so this has to stay after the sign loop that reads them.
    source.blueprint.SetCells(size, std::move(cells));
    if (records.Size() > 0) source.blueprint.SetAdditionalData(records.Take());
    return source;
}

std::optional<BlueprintSource> BlueprintSource::Read(const std::filesystem::path& file, std::string& error) {
    const auto bytes = ReadFileBytes(file, 1u << 20);
    if (!bytes) {
        // Carries no detail from the file system; problems within the text get the message of
        // Parse().
        error = "unreadable";
        return std::nullopt;
    }
    return Parse(std::string(bytes->begin(), bytes->end()), error);
}

}  // namespace vm
