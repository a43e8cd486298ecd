#pragma once

#include "core/ItemId.h"
#include "core/math/Vector3i.h"
#include "devtools/checks/Snapshots.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
class World;
}

namespace vm::devtools {

/// Checks liquid flow by comparison: records every water or lava cell of the 32 x 32 columns around
/// the world origin as a snapshot, and later compares the world with a snapshot, logging each cell
/// that differs. Developer commands; main thread.
class LiquidChecker {
  public:
    struct Liquid {
        Vector3i Position;
        int Height = 0;
        int Depth = 0;
        int Additional = 0;
        bool operator==(const Liquid&) const = default;
    };
    struct LiquidXml {
        std::vector<Liquid> Liquids;
    };

    LiquidChecker(World& world, SnapshotFolder snapshots) : _world(world), _snapshots(std::move(snapshots)) {}

    void SaveWaterBlocks() { SaveLiquidBlocks(ItemId::Flowing_Water); }
    void SaveLavaBlocks() { SaveLiquidBlocks(ItemId::Flowing_Lava); }
    void CheckWater() { CheckLiquid(ItemId::Flowing_Water); }
    void CheckLava() { CheckLiquid(ItemId::Flowing_Lava); }

    /// "water" or "lava"; std::out_of_range named after the kind for any other.
    static std::string GetLiquidXmlPath(ItemId kind);
    /// The kind's cells of the four origin columns, in column (x, then z), x, z, y order. A column that
    /// is not loaded is left out with an error line.
    LiquidXml Collect(ItemId kind) const;
    bool SaveLiquidBlocks(ItemId kind);
    /// Logs each mismatch at error level and "Check liquid finished!" at the end; false when the
    /// snapshot is missing or unreadable.
    bool CheckLiquid(ItemId kind);

    /// The snapshot "Tests/<name>.xml" of the tool's folder; none when it is missing (logged by the
    /// folder) or unreadable (logged here).
    std::optional<LiquidXml> LoadXmlData(const std::string& name) const;
    /// Writes the record as the file `name` of the tool's folder.
    bool SaveXmlData(const std::string& name, const LiquidXml& record) const;

    static std::string ToXml(const LiquidXml& record);
    static std::optional<LiquidXml> FromXml(const std::string& text);

  private:
    World& _world;
    SnapshotFolder _snapshots;
};

}  // namespace vm::devtools
