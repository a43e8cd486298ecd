/*
 * Records a chunk's cells as XML and later compares a live chunk with such a record. SaveChunk
 * writes through ToXml and CheckChunk reads through FromXml; both order the cells by Index, and
 * the elements carry no coordinates, so that order is part of the format. Failures to find or
 * parse data come back as false or none.
 */
#include "devtools/checks/GeneratorTester.h"

#include "engine/base/Log.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <sstream>

namespace vm::devtools {

namespace {

// z runs fastest, then y, then x: (1, 2, 3) gives (128 + 2) * 16 + 3 = 2083, and the last cell
// (15, 127, 15) gives 32767. Changing the order would make existing snapshots compare the wrong
// cells.
size_t Index(int x, int y, int z) {
    return static_cast<size_t>((x * 128 + y) * 16 + z);
}

// An id without a name is reported by its number, so a mismatch never shows a blank.
std::string KindName(ItemId id) {
    const std::string_view name = ToString(id);
    return name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name);
}

// The cell's six bytes, by the names of its members.
constexpr const char* kFields[] = {"ItemId",      "StateData",         "DecorId",
                                   "HeightWidth", "DirectionsFalling", "AdditionalData"};

}  // namespace

std::string GeneratorTester::SaveName(Vector2i origin) {
    return fmt::format("chunk.{}.{}.xml", origin.x, origin.z);
}

std::string GeneratorTester::LoadName(Vector2i origin) {
    return fmt::format("chunk.{}.{}", origin.x, origin.z);
}

bool GeneratorTester::SaveChunk(const World& world, const SnapshotFolder& snapshots, Vector2i origin) {
    const Chunk* chunk = world.GetChunk(origin);
    if (!chunk) {
        engine::LogError("Failed to save chunk!");
        return false;
    }
    BlockDataXml record;
    record.Datas.resize(kCells);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 128; ++y)
            for (int z = 0; z < 16; ++z) record.Datas[Index(x, y, z)] = chunk->GetBlock(x, y, z);
    return SaveXmlData(snapshots, SaveName(origin), record);
}

std::optional<GeneratorTester::BlockDataXml> GeneratorTester::LoadXmlData(const SnapshotFolder& snapshots,
                                                                          const std::string& name) {
    const auto text = snapshots.Load(name);
    if (!text) return std::nullopt;  // logged by the loader
    auto record = FromXml(*text);
    if (!record) engine::LogError("Failed to load chunk!");
    return record;
}

bool GeneratorTester::SaveXmlData(const SnapshotFolder& snapshots, const std::string& name,
                                  const BlockDataXml& record) {
    return snapshots.Save(name, ToXml(record));
}

bool GeneratorTester::CheckChunk(const World& world, const SnapshotFolder& snapshots, Vector2i origin) {
    const auto record = LoadXmlData(snapshots, LoadName(origin));
    if (!record) return false;
    // FromXml accepts any number of cells, even none, so the count is checked here, before Index
    // could read past the end of a short record.
    if (record->Datas.size() != kCells) {
        engine::LogError("Failed to load chunk!");
        return false;
    }
    const Chunk* chunk = world.GetChunk(origin);
    if (!chunk) {
        engine::LogError("Failed to find chunk!");
        return false;
    }
    std::string report = "Generators don't match!\n";
    int count = 0;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 128; ++y)
            for (int z = 0; z < 16; ++z) {
                const BlockData live = chunk->GetBlock(x, y, z);
                const BlockData saved = record->Datas[Index(x, y, z)];
                // StateData is saved but is not among the fields compared or reported here.
                if (live.GetItemId() != saved.GetItemId() || live.DecorId() != saved.DecorId() ||
                    live.HeightWidth() != saved.HeightWidth() ||
                    live.DirectionsFalling() != saved.DirectionsFalling() ||
                    live.AdditionalData() != saved.AdditionalData()) {
                    // The chunk's origin is in world cells: with origin (16, 32), local (3, 10, 5)
                    // is reported as (19, 10, 37).
                    ConcatStr(report, {origin.x + x, y, origin.z + z}, live, saved);
                    ++count;
                }
            }
    if (count == 0) {
        engine::LogInfo("Generators are match!");
        return true;
    }
    // The report goes in as an argument and not as the format string, so braces in it would not be
    // interpreted.
    engine::LogError("{}", report);
    return false;
}

std::string& GeneratorTester::ConcatStr(std::string& report, Vector3i worldPos, BlockData live,
                                        BlockData saved) {
    report += fmt::format("{}: Item: {} - {}, Decor: {} - {}, _hw: {} - {}, _df: {} - {}, AD: {} - {}\n",
                          worldPos.ToString(), KindName(live.GetItemId()), KindName(saved.GetItemId()),
                          live.DecorId(), saved.DecorId(), live.HeightWidth(), saved.HeightWidth(),
                          live.DirectionsFalling(), saved.DirectionsFalling(), live.AdditionalData(),
                          saved.AdditionalData());
    return report;
}

std::string GeneratorTester::ToXml(const BlockDataXml& record) {
    // Written by hand: 32768 small elements go out in a moment this way.
    std::string out = "<?xml version=\"1.0\"?>\n<BlockDataXml>\n  <Datas>\n";
    // An estimate of 180 characters a cell, about 5.9 million for a full chunk, which spares
    // repeated regrowth of the string.
    out.reserve(record.Datas.size() * 180);
    for (const BlockData& cell : record.Datas) {
        const uint64_t word = cell.ToWord();
        out += "    <BlockData>";
        // Byte i, counted from the lowest, goes under kFields[i]: a word of 0x0305 writes ItemId
        // 5, StateData 3 and zeros for the rest. FromXml shifts by the same amounts, so the order
        // of kFields must fit the cell's layout.
        for (int i = 0; i < 6; ++i)
            out += fmt::format("<{0}>{1}</{0}>", kFields[i], static_cast<unsigned>((word >> (8 * i)) & 0xFF));
        out += "</BlockData>\n";
    }
    out += "  </Datas>\n</BlockDataXml>\n";
    return out;
}

// Strict about fields: one missing or out of range rejects the whole text, not just its cell.
std::optional<GeneratorTester::BlockDataXml> GeneratorTester::FromXml(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str())) return std::nullopt;
    const pugi::xml_node list = doc.child("BlockDataXml").child("Datas");
    if (!list) return std::nullopt;
    BlockDataXml record;
    for (const pugi::xml_node node : list.children("BlockData")) {
        uint64_t word = 0;
        for (int i = 0; i < 6; ++i) {
            const pugi::xml_node field = node.child(kFields[i]);
            // The default of 256 lies outside a byte, so an empty element fails the range check
            // instead of passing as 0.
            const unsigned value = field.text().as_uint(256);
            if (!field || value > 255) return std::nullopt;
            word |= static_cast<uint64_t>(value) << (8 * i);
        }
        record.Datas.push_back(BlockData::FromWord(word));
    }
    return record;
}

}  // namespace vm::devtools
