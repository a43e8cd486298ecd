#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "blocks/BlockData.h"
#include "core/Enum.h"

namespace vm::gen {

/// A box of cells with the side its entrance faces, indexed [x][y][z]: x East, y up from the build
/// height, z North. Shared and read-only once made; turning makes a new box.
/// The cells are kept in one run, x outermost and z innermost, with the box's sizes beside them.
struct Data {
    int sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<BlockData> Blocks;
    Direction DoorDirection = Direction::South;

    bool Empty() const { return Blocks.empty(); }
    BlockData At(int x, int y, int z) const {
        return Blocks[(static_cast<size_t>(x) * sizeY + y) * sizeZ + z];
    }
    BlockData& At(int x, int y, int z) { return Blocks[(static_cast<size_t>(x) * sizeY + y) * sizeZ + z]; }
};

#define VM_ROTATION_TYPES(X) \
    X(Degrees0, 0)           \
    X(Minus90Degrees, 1)     \
    X(Plus90Degrees, 2)      \
    X(Degrees180, 3)
VM_ENUM(RotationType, int32_t, VM_ROTATION_TYPES)

/// Holds one kind of structure's templates and hands them out, turned to face a side. Where none can be
/// given the answer is the default template: no cells, entrance South, so the caller builds nothing.
class BaseGenerator {
  public:
    virtual ~BaseGenerator() = default;
    /// By number; turned when exactly one side is asked for.
    std::shared_ptr<const Data> GetData(int index, std::span<const Direction> sides) const;
    /// Chosen by `rnd` in [0, 1] among the templates that fit one chunk.
    std::shared_ptr<const Data> GetData(std::span<const Direction> sides, float rnd) const;
    size_t Count() const;

  protected:
    // Turning of templates and of the direction-bearing contents of cells about the vertical axis.
    static RotationType GetDegrees(Direction from, Direction to);
    static Direction GetRotatedDir(Direction dir, RotationType type);
    static uint8_t RotateFenceData(uint8_t data, RotationType degrees);
    /// The sides whose fence connection bit (South 8, East 4, North 2, West 1) is set, in the order East,
    /// North, South, West.
    static std::vector<Direction> GetDirectionsFromByte(int value);
    /// Turns horizontal facings and overlays; vertical values and the markers stay as they are.
    static BlockData RotateAndProcessBlock(BlockData bl, RotationType type);
    /// New boxes turned by a quarter turn either way, or half a turn.
    static Data RotateToPlus90Degrees(const Data& curData);
    static Data RotateToMinus90Degrees(const Data& curData);
    static Data ReflectData(const Data& curData);
    /// The template turned so that its entrance faces `target`, or itself (shared) when no turn is needed.
    static std::shared_ptr<const Data> RotateDataTo(const std::shared_ptr<const Data>& curData,
                                                    Direction target);
    /// The one reordering of cells that the three turns share.
    static Data Rotate(const Data& t, RotationType type);

    using Templates = std::vector<std::shared_ptr<const Data>>;
    /// A copy of the list: a developer import may replace it while population reads it.
    Templates Snapshot() const;
    void Replace(Templates templates);

    Templates Container;  // filled by the constructors; afterwards only through Replace
    mutable std::mutex _lock;
};

class WellGenerator : public BaseGenerator {
  public:
    WellGenerator();
};
class FieldGenerator : public BaseGenerator {
  public:
    FieldGenerator();
};
class GardenHouseGenerator : public BaseGenerator {
  public:
    GardenHouseGenerator();
};

/// The six village houses, read from "HouseGenerator/HouseGenerator_{n}" among the built assets.
class HouseGenerator : public BaseGenerator {
  public:
    /// Throws when a house file is missing or unreadable: the houses are part of the game.
    explicit HouseGenerator(const std::filesystem::path& assetsFolder);

    /// A house file: 20-byte little-endian header (reserved, door, X, Y, Z), then 8 bytes a cell in x, y, z
    /// order. The sizes are checked against the length before anything is allocated.
    static std::optional<Data> Load(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> Write(const Data& t);

    /// Developer export: every house as "HouseGenerator_<n>.data" in `folder`. A file there already is
    /// kept (and logged) unless `overwrite`; answers whether every house was written.
    bool Save(const std::filesystem::path& folder, bool overwrite = false) const;
    /// Developer import: the houses become those of every file in `folder` whose name starts with
    /// "HouseGenerator_", by their numbers. Nothing changes (and the file is logged) when one cannot
    /// be read or there is none; the villages built afterwards use the new houses.
    bool Load(const std::filesystem::path& folder);
};

}  // namespace vm::gen
