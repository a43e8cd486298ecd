/*
 * Turns liquid cells into XML text and back. Saving collects the matching cells of four columns
 * into a record, and ToXml makes the text that the snapshot folder stores. Checking runs the other
 * way: the folder's text goes through FromXml into a record, whose positions are then looked up in
 * the world. Both directions take the base name from GetLiquidXmlPath, so a check reads what a
 * save of the same kind wrote.
 */
#include "devtools/checks/LiquidChecker.h"

#include "engine/base/Log.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <pugixml.hpp>

#include <sstream>
#include <stdexcept>

namespace vm::devtools {

namespace {

// Clears `ok` on failure and never sets it back to true, so a caller can pass one flag through
// several reads and test it once at the end.
int IntOf(const pugi::xml_node& node, const char* name, bool& ok) {
    const pugi::xml_node child = node.child(name);
    if (!child) return ok = false, 0;
    const std::string text = child.text().get();
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        // std::stoi stops at the first character that is not a digit, so "12a" gives 12 with two
        // characters used out of three; comparing the lengths rejects it.
        if (used != text.size()) ok = false;
        return value;
    } catch (const std::exception&) {
        return ok = false, 0;
    }
}

}  // namespace

// The name carries no extension: SaveLiquidBlocks adds ".xml" itself, while SnapshotFolder::Load
// appends it on reading.
std::string LiquidChecker::GetLiquidXmlPath(ItemId kind) {
    if (kind == ItemId::Flowing_Water) return "water";
    if (kind == ItemId::Flowing_Lava) return "lava";
    throw std::out_of_range(std::string(ToString(kind)));
}

LiquidChecker::LiquidXml LiquidChecker::Collect(ItemId kind) const {
    LiquidXml record;
    // Column origins -16 and 0 cover world x and z from -16 to 15. Cell x = 3 of the column at -16
    // is recorded as world x = -13.
    for (int ox : {-16, 0})
        for (int oz : {-16, 0}) {
            const Chunk* chunk = _world.GetChunk(ox, oz);
            if (!chunk) {
                engine::LogError("Column [{},{}] is not loaded; its liquids are not recorded", ox, oz);
                continue;
            }
            for (int x = 0; x < 16; ++x)
                for (int z = 0; z < 16; ++z)
                    for (int y = 0; y < 128; ++y) {
                        const BlockData cell = chunk->GetBlock(x, y, z);
                        if (cell.GetItemId() != kind) continue;
                        record.Liquids.push_back(
                            {{ox + x, y, oz + z}, cell.GetHeight(), cell.Depth(), cell.AdditionalData()});
                    }
        }
    return record;
}

std::optional<LiquidChecker::LiquidXml> LiquidChecker::LoadXmlData(const std::string& name) const {
    const auto text = _snapshots.Load(name);
    if (!text) return std::nullopt;
    auto record = FromXml(*text);
    if (!record) engine::LogError("The snapshot {} cannot be read", name);
    return record;
}

bool LiquidChecker::SaveXmlData(const std::string& name, const LiquidXml& record) const {
    return _snapshots.Save(name, ToXml(record));
}

bool LiquidChecker::SaveLiquidBlocks(ItemId kind) {
    return SaveXmlData(GetLiquidXmlPath(kind) + ".xml", Collect(kind));
}

// True means that the comparison ran to its end, even if mismatches were logged. The walk follows
// the record, so the positions looked at are those in the snapshot.
bool LiquidChecker::CheckLiquid(ItemId kind) {
    const auto record = LoadXmlData(GetLiquidXmlPath(kind));
    if (!record) return false;
    for (const Liquid& liquid : record->Liquids) {
        const BlockData cell = BlockHelper::GetBlockData(_world, liquid.Position);
        const std::string at = liquid.Position.ToString();
        if (cell.GetItemId() != kind) {
            engine::LogError("No liquid in position {}", at);
            // A cell of another kind gets this one error line; comparing its height and depth with
            // those of the liquid would say nothing more.
            continue;
        }
        if (cell.GetHeight() != liquid.Height) engine::LogError("Height doesn't match in position {}", at);
        if (cell.Depth() != liquid.Depth) engine::LogError("Depth doesn't match in position {}", at);
        if (cell.AdditionalData() != liquid.Additional)
            engine::LogError("AdditionalData doesn't match in position {}", at);
    }
    engine::LogInfo("Check liquid finished!");
    return true;
}

std::string LiquidChecker::ToXml(const LiquidXml& record) {
    pugi::xml_document doc;
    // The "Liquids" element is written even for an empty record, so FromXml can tell an empty
    // snapshot from a text of another shape.
    pugi::xml_node list = doc.append_child("LiquidXml").append_child("Liquids");
    for (const Liquid& l : record.Liquids) {
        pugi::xml_node node = list.append_child("Liquid");
        pugi::xml_node pos = node.append_child("Position");
        pos.append_child("x").text().set(l.Position.x);
        pos.append_child("y").text().set(l.Position.y);
        pos.append_child("z").text().set(l.Position.z);
        node.append_child("Height").text().set(l.Height);
        node.append_child("Depth").text().set(l.Depth);
        node.append_child("Additional").text().set(l.Additional);
    }
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

std::optional<LiquidChecker::LiquidXml> LiquidChecker::FromXml(const std::string& text) {
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str())) return std::nullopt;
    const pugi::xml_node list = doc.child("LiquidXml").child("Liquids");
    if (!list) return std::nullopt;
    LiquidXml record;
    for (const pugi::xml_node node : list.children("Liquid")) {
        bool ok = true;
        const pugi::xml_node pos = node.child("Position");
        Liquid l{{IntOf(pos, "x", ok), IntOf(pos, "y", ok), IntOf(pos, "z", ok)},
                 IntOf(node, "Height", ok),
                 IntOf(node, "Depth", ok),
                 IntOf(node, "Additional", ok)};
        // One missing or malformed number rejects the whole snapshot, so a check never runs on a
        // partly read record.
        if (!ok) return std::nullopt;
        record.Liquids.push_back(l);
    }
    return record;
}

}  // namespace vm::devtools
