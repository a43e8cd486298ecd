/*
 * Makes the templates of village structures and hands them out turned so that the entrance faces a
 * wanted side. They come from character tables or from binary house files, and both end up as
 * shared, read-only boxes in one list. A request takes its pointers from that list under the lock
 * and turns a new box outside it, so a stored box is not altered. Turning moves the cells and also
 * the directions kept inside them, and the two must rotate the same way. A folder import swaps the
 * whole list at once, while readers keep the boxes they already hold.
 */
#include "generation/villages/StructureTemplate.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "blocks/BlockDatas.h"
#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "core/io/FileRead.h"
#include "core/io/FileWrite.h"
#include "core/math/MathHelper.h"
#include "engine/base/Log.h"

namespace vm::gen {

namespace {

// One character of a table and the cell it stands for. The tables included below are arrays of
// this type, so it has to be declared before them.
struct LegendEntry {
    char c;
    ItemId id;
    int decor;
    Direction face, overlay;
    int height, width, additional;
};
#include "generation/villages/StructureTables.inc"

// Each row string is one x slice: its y layers follow one another, parted by single spaces, with
// one character per z. The row "abc def" has 7 characters and its first space at 3, so sizeZ is 3
// and sizeY is (7 + 1) / (3 + 1) = 2; the cell y 1, z 0 is character 1 * 4 + 0, the 'd'.
template <size_t N, size_t R>
Data FromTables(const LegendEntry (&legend)[N], const char* const (&rows)[R], Direction door) {
    Data t;
    t.DoorDirection = door;
    t.sizeX = static_cast<int>(R);
    std::string first = rows[0];
    // Only the first row is measured. It needs a space, hence two layers or more, and the other
    // rows must be as long, because the lookup below does not check their length.
    t.sizeZ = static_cast<int>(first.find(' '));
    t.sizeY = static_cast<int>((first.size() + 1) / (t.sizeZ + 1));
    t.Blocks.resize(static_cast<size_t>(t.sizeX * t.sizeY * t.sizeZ));
    for (int x = 0; x < t.sizeX; ++x) {
        const std::string row = rows[x];
        for (int y = 0; y < t.sizeY; ++y)
            for (int z = 0; z < t.sizeZ; ++z) {
                const char c = row[static_cast<size_t>(y * (t.sizeZ + 1) + z)];
                const LegendEntry* e = nullptr;
                // The search runs through the whole legend, so of two entries with the same
                // character the later one counts.
                for (const LegendEntry& l : legend)
                    if (l.c == c) e = &l;
                if (!e) throw std::logic_error(std::string("Structure table uses an unknown cell: ") + c);
                t.At(x, y, z) = BlockData(e->id, static_cast<uint8_t>(e->decor), e->face,
                                          static_cast<uint8_t>(e->height), static_cast<uint8_t>(e->width),
                                          e->overlay, static_cast<uint8_t>(e->additional));
            }
    }
    return t;
}

bool Horizontal(Direction d) {
    return static_cast<int>(d) >= 0 && static_cast<int>(d) <= 3;
}

}  // namespace

// Gives the turn by which GetRotatedDir carries `from` to `to`. Plus90Degrees lowers the value by
// one, so 2 to 1 is a difference of 1, and 0 to 3, wrapping round, one of -3. A difference of 0
// shares the default case with 2 and -2, so a caller has to sort out equal sides first, as
// RotateDataTo does.
RotationType BaseGenerator::GetDegrees(Direction from, Direction to) {
    if (from == Direction::None || to == Direction::None) return RotationType::Degrees0;
    switch (static_cast<int>(from) - static_cast<int>(to)) {
        case -3:
        case 1:
            return RotationType::Plus90Degrees;
        case -1:
        case 3:
            return RotationType::Minus90Degrees;
        default:
            return RotationType::Degrees180;
    }
}

Direction BaseGenerator::GetRotatedDir(Direction dir, RotationType type) {
    // Only the four horizontal sides turn; Up, Down and the markers keep their value under every turn,
    // so a standing torch stays standing and an unset overlay stays unset.
    if (!Horizontal(dir)) return dir;
    const int d = static_cast<int>(dir);
    switch (type) {
        case RotationType::Minus90Degrees:
            return static_cast<Direction>((d + 1) % 4);
        case RotationType::Plus90Degrees:
            return static_cast<Direction>((d + 3) % 4);
        case RotationType::Degrees180:
            return static_cast<Direction>((d + 2) % 4);
        default:
            return dir;
    }
}

namespace {

// One table serves both ways, side to bit and bit to side, so taking fence data apart and putting
// it together again cannot disagree.
constexpr struct {
    Direction side;
    uint8_t bit;
} kFenceBits[4] = {{Direction::East, 4}, {Direction::North, 2}, {Direction::South, 8}, {Direction::West, 1}};

uint8_t FenceBitOf(Direction d) {
    for (const auto& b : kFenceBits)
        if (b.side == d) return b.bit;
    return 0;
}

}  // namespace

std::vector<Direction> BaseGenerator::GetDirectionsFromByte(int value) {
    std::vector<Direction> sides;
    for (const auto& b : kFenceBits)
        if (value & b.bit) sides.push_back(b.side);
    return sides;
}

// Splits the mask into sides, turns each and collects their bits again. Bits above the low four
// are dropped by a real turn, whereas Degrees0 returns the byte untouched.
uint8_t BaseGenerator::RotateFenceData(uint8_t data, RotationType degrees) {
    if (degrees == RotationType::Degrees0) return data;
    uint8_t result = 0;
    for (Direction side : GetDirectionsFromByte(data)) result |= FenceBitOf(GetRotatedDir(side, degrees));
    return result;
}

// Works on its own copy of the cell. Fences leave early: their connection bits carry the
// direction, and their face and overlay are not turned.
BlockData BaseGenerator::RotateAndProcessBlock(BlockData bl, RotationType type) {
    const ItemId id = bl.InnerItemId();
    if (id == ItemId::Oak_Fence || id == ItemId::Nether_Brick_Fence) {
        bl.SetAdditionalData(RotateFenceData(bl.AdditionalData(), type));
        return bl;
    }
    // Every overlay that names a side turns with the cell, so a door's picking panel stays on its side.
    bl.SetOverlayDirection(GetRotatedDir(bl.OverlayDirection(), type));
    bl.SetFaceDirection(GetRotatedDir(bl.FaceDirection(), type));
    return bl;
}

// Walks the new box and fetches for each cell the one that lands there, so each target is filled
// exactly once. A quarter turn swaps sizeX and sizeZ and keeps the number of cells.
Data BaseGenerator::Rotate(const Data& s, RotationType type) {
    Data r;
    r.DoorDirection = GetRotatedDir(s.DoorDirection, type);
    const bool swap = type == RotationType::Plus90Degrees || type == RotationType::Minus90Degrees;
    r.sizeX = swap ? s.sizeZ : s.sizeX;
    r.sizeY = s.sizeY;
    r.sizeZ = swap ? s.sizeX : s.sizeZ;
    r.Blocks.resize(s.Blocks.size());
    for (int a = 0; a < r.sizeX; ++a)
        for (int y = 0; y < r.sizeY; ++y)
            for (int b = 0; b < r.sizeZ; ++b) {
                BlockData source;
                switch (type) {
                    // The highest x, the East edge, becomes z 0, the South edge. With sizeX 3 and
                    // sizeZ 5, the source cell (2, y, 4) lands at a 4, b 0 of a box 5 by 3. This
                    // has to match GetRotatedDir, or a door would move to one wall and face
                    // another.
                    case RotationType::Plus90Degrees:
                        source = s.At(s.sizeX - 1 - b, y, a);
                        break;
                    case RotationType::Minus90Degrees:
                        source = s.At(b, y, s.sizeZ - 1 - a);
                        break;
                    case RotationType::Degrees180:
                        source = s.At(s.sizeX - 1 - a, y, s.sizeZ - 1 - b);
                        break;
                    default:
                        source = s.At(a, y, b);
                }
                r.At(a, y, b) = RotateAndProcessBlock(source, type);
            }
    return r;
}

Data BaseGenerator::RotateToPlus90Degrees(const Data& curData) {
    return Rotate(curData, RotationType::Plus90Degrees);
}

Data BaseGenerator::RotateToMinus90Degrees(const Data& curData) {
    return Rotate(curData, RotationType::Minus90Degrees);
}

Data BaseGenerator::ReflectData(const Data& curData) {
    return Rotate(curData, RotationType::Degrees180);
}

std::shared_ptr<const Data> BaseGenerator::RotateDataTo(const std::shared_ptr<const Data>& curData,
                                                        Direction target) {
    if (!curData || target == Direction::None || target == curData->DoorDirection) return curData;
    // A template whose own door is None gets Degrees0 here and comes back unturned, whatever the
    // target.
    const RotationType turn = GetDegrees(curData->DoorDirection, target);
    engine::LogWarning("Degrees: {}; From: {} to: {}Degrees: {}", ToString(turn),
                       ToString(curData->DoorDirection), ToString(target), ToString(turn));
    switch (turn) {
        case RotationType::Minus90Degrees:
            return std::make_shared<const Data>(RotateToMinus90Degrees(*curData));
        case RotationType::Plus90Degrees:
            return std::make_shared<const Data>(RotateToPlus90Degrees(*curData));
        case RotationType::Degrees180:
            return std::make_shared<const Data>(ReflectData(*curData));
        default:
            return curData;
    }
}

BaseGenerator::Templates BaseGenerator::Snapshot() const {
    std::lock_guard lock(_lock);
    return Container;
}

void BaseGenerator::Replace(Templates templates) {
    std::lock_guard lock(_lock);
    Container = std::move(templates);
}

size_t BaseGenerator::Count() const {
    std::lock_guard lock(_lock);
    return Container.size();
}

std::shared_ptr<const Data> BaseGenerator::GetData(int index, std::span<const Direction> sides) const {
    std::shared_ptr<const Data> t;
    {
        std::lock_guard lock(_lock);
        if (index < 0 || index >= static_cast<int>(Container.size())) return std::make_shared<const Data>();
        t = Container[static_cast<size_t>(index)];
    }
    return sides.size() == 1 ? RotateDataTo(t, sides[0]) : t;
}

// Works on a snapshot, so the indices in `fitting` stay valid if the list is replaced meanwhile.
// Sizes are tested before the turn, which is enough because x and z have the same limit.
std::shared_ptr<const Data> BaseGenerator::GetData(std::span<const Direction> sides, float rnd) const {
    const Templates all = Snapshot();
    std::vector<int> fitting;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->sizeX <= 16 && all[i]->sizeZ <= 16) fitting.push_back(static_cast<int>(i));
    if (fitting.empty()) {
        engine::LogError("There is no elements this size!");
        return std::make_shared<const Data>();
    }
    // With 6 fitting templates, 0.5 gives 2.9999 and picks index 2, and 1 gives 5.9999 and picks 5
    // instead of running past the end. 0 gives -0.0001, which rounds down to -1 and is clamped to
    // 0.
    int index = MathHelper::Floor(static_cast<float>(fitting.size()) * rnd - 0.0001f);
    index = std::clamp(index, 0, static_cast<int>(fitting.size()) - 1);
    const auto& t = all[static_cast<size_t>(fitting[static_cast<size_t>(index)])];
    return sides.size() == 1 ? RotateDataTo(t, sides[0]) : t;
}

WellGenerator::WellGenerator() {
    // Direction::None as the door keeps the well from being turned.
    Container.push_back(std::make_shared<const Data>(FromTables(kWellLegend, kWellRows, Direction::None)));
}

FieldGenerator::FieldGenerator() {
    Container.push_back(
        std::make_shared<const Data>(FromTables(kFieldLegend, kField0Rows, Direction::South)));
    Container.push_back(
        std::make_shared<const Data>(FromTables(kFieldLegend, kField1Rows, Direction::South)));
}

GardenHouseGenerator::GardenHouseGenerator() {
    Container.push_back(
        std::make_shared<const Data>(FromTables(kGardenHouseLegend, kGardenHouseRows, Direction::West)));
}

HouseGenerator::HouseGenerator(const std::filesystem::path& assetsFolder) {
    // Read in the order of their numbers, so a house's index in the list is the number in its file
    // name.
    for (int i = 0; i < 6; ++i) {
        const auto path = assetsFolder / "HouseGenerator" / ("HouseGenerator_" + std::to_string(i));
        const auto bytes = ReadFileBytes(path, 1 << 20);
        if (!bytes) throw std::runtime_error("Missing house template " + path.string());
        auto t = Load(*bytes);
        if (!t) throw std::runtime_error("Unreadable house template " + path.string());
        Container.push_back(std::make_shared<const Data>(std::move(*t)));
    }
}

std::optional<Data> HouseGenerator::Load(std::span<const uint8_t> bytes) {
    try {
        ByteReader r(bytes, Endian::Little);
        (void)r.I32();
        Data t;
        t.DoorDirection = static_cast<Direction>(r.I32() & 7);
        t.sizeX = r.I32();
        t.sizeY = r.I32();
        t.sizeZ = r.I32();
        // These limits keep the product at 262144 cells at most, so neither it nor the byte count
        // below can overflow.
        if (t.sizeX < 1 || t.sizeY < 1 || t.sizeZ < 1 || t.sizeX > 64 || t.sizeY > 64 || t.sizeZ > 64)
            return std::nullopt;
        const size_t count = static_cast<size_t>(t.sizeX) * t.sizeY * t.sizeZ;
        // A box of 5 by 4 by 5 needs 800 bytes after the header. A longer file is accepted and its
        // tail ignored.
        if (r.Remaining() < count * 8) return std::nullopt;
        t.Blocks.resize(count);
        for (auto& cell : t.Blocks) cell = BlockData::FromWord(r.U64() & 0xFFFFFFFFFFFFull);
        return t;
    } catch (const DataError&) {
        return std::nullopt;
    }
}

// Goes on after a file that is kept or fails, so the remaining houses are still written.
bool HouseGenerator::Save(const std::filesystem::path& folder, bool overwrite) const {
    const Templates houses = Snapshot();
    bool whole = true;
    for (size_t i = 0; i < houses.size(); ++i) {
        const auto path = folder / ("HouseGenerator_" + std::to_string(i) + ".data");
        std::error_code ec;
        if (!overwrite && std::filesystem::exists(path, ec)) {
            engine::LogError("{} exists already; it is kept", path.string());
            whole = false;
            continue;
        }
        if (auto r = WriteFileAtomically(path, Write(*houses[i])); !r) {
            engine::LogError("{}", r.error);
            whole = false;
        }
    }
    return whole;
}

// Collects the houses in a local list and swaps it in at the very end, so a bad file leaves the
// old ones whole. The new index follows the sorted order, not the number: files 0, 2 and 5 become
// houses 0, 1 and 2.
bool HouseGenerator::Load(const std::filesystem::path& folder) {
    constexpr std::string_view kPrefix = "HouseGenerator_";
    std::vector<std::pair<long long, std::filesystem::path>> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0 || !entry.is_regular_file(ec)) continue;
        // Numbered files in the order of their numbers; others after them.
        long long number = std::numeric_limits<long long>::max();
        // "HouseGenerator_12.data" has its dot at 17 and a prefix of 15, leaving "12". Without a
        // dot the count is huge and substr takes the rest, so names without an extension work too.
        const std::string digits = name.substr(kPrefix.size(), name.find('.') - kPrefix.size());
        // Fewer than 18 digits always fit a long long, so stoll cannot throw.
        if (!digits.empty() && digits.size() < 18 &&
            digits.find_first_not_of("0123456789") == std::string::npos)
            number = std::stoll(digits);
        files.emplace_back(number, entry.path());
    }
    if (ec || files.empty()) {
        engine::LogError("No house files in {}", folder.string());
        return false;
    }
    std::sort(files.begin(), files.end());
    Templates houses;
    for (const auto& [number, path] : files) {
        const auto bytes = ReadFileBytes(path, 1 << 20);
        auto t = bytes ? Load(*bytes) : std::nullopt;
        if (!t) {
            engine::LogError("Unreadable house template {}; the houses stay as they were", path.string());
            return false;
        }
        houses.push_back(std::make_shared<const Data>(std::move(*t)));
    }
    Replace(std::move(houses));
    return true;
}

// Mirrors Load: the leading 0 is the word Load skips, and the cells go out in stored order. A
// change to the layout has to be made in both.
std::vector<uint8_t> HouseGenerator::Write(const Data& t) {
    ByteWriter w(Endian::Little);
    w.I32(0);
    w.I32(static_cast<int32_t>(t.DoorDirection));
    w.I32(t.sizeX);
    w.I32(t.sizeY);
    w.I32(t.sizeZ);
    for (const BlockData& cell : t.Blocks) w.U64(cell.ToWord());
    return w.Take();
}

}  // namespace vm::gen
