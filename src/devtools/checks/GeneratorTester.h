#pragma once

#include "blocks/BlockData.h"
#include "core/math/Vector2i.h"
#include "core/math/Vector3i.h"
#include "devtools/checks/Snapshots.h"

#include <optional>
#include <string>
#include <vector>

namespace vm {
class World;
}

namespace vm::devtools {

/// Catches changes in world generation: a snapshot of every cell of one column, and a comparison of
/// the column generated again at the same place with it. Developer commands; main thread.
class GeneratorTester {
  public:
    static constexpr int kCells = 16 * 128 * 16;
    /// The cells of a column, the cell of (x, y, z) at (x * 128 + y) * 16 + z.
    struct BlockDataXml {
        std::vector<BlockData> Datas;
    };

    static std::string SaveName(Vector2i origin);
    static std::string LoadName(Vector2i origin);

    /// Logs "Failed to save chunk!" when the column is not loaded.
    static bool SaveChunk(const World& world, const SnapshotFolder& snapshots, Vector2i origin);
    /// Logs "Generators are match!" or one error entry listing every differing cell; "Failed to load
    /// chunk!" or "Failed to find chunk!" when there is nothing to compare. Answers whether they matched.
    static bool CheckChunk(const World& world, const SnapshotFolder& snapshots, Vector2i origin);
    /// Appends one line describing a cell that differs from its snapshot.
    static std::string& ConcatStr(std::string& report, Vector3i worldPos, BlockData live, BlockData saved);

    /// The snapshot "Tests/<name>.xml" of `snapshots`; none when it is missing (logged by the folder)
    /// or unreadable ("Failed to load chunk!").
    static std::optional<BlockDataXml> LoadXmlData(const SnapshotFolder& snapshots, const std::string& name);
    /// Writes the record as the file `name` of `snapshots`.
    static bool SaveXmlData(const SnapshotFolder& snapshots, const std::string& name,
                            const BlockDataXml& record);

    static std::string ToXml(const BlockDataXml& record);
    static std::optional<BlockDataXml> FromXml(const std::string& text);
};

}  // namespace vm::devtools
