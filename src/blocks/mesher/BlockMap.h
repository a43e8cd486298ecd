#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vm {

/// The block records and shape pieces in the fixed binary form the native mesh path reads by offset.
/// Both are fixed tables of their own, not asked of the block kinds, which the managed mesher reads
/// instead. Built once on the first use of either, face boxes first; read-only afterwards and safe on
/// any thread.
class BlockMap {
  public:
    /// One block kind, 40 bytes, little-endian. Flags hold 0 or 255; the two fractions are 16.16 fixed point.
    struct Configuration {
        std::int32_t burning_ticks;
        float hardness;
        float blast_resistance;
        std::int32_t fire_enc;
        std::int32_t flammability;
        std::uint8_t block_type;
        std::uint8_t solid;
        std::uint8_t transparency;
        std::uint8_t light_transparency;
        std::uint8_t levitation;
        std::uint8_t max_decor_id;
        std::uint8_t inventory_type;
        std::uint8_t sub_mesh_id;
        std::uint8_t explosion_power;
        std::uint8_t light_level;
        std::uint8_t sky_light_reduction;
        std::uint8_t block_light_reduction;
        std::uint8_t is_cube;
        std::uint8_t is_collider;
        std::uint8_t is_destroyable;
        std::uint8_t destroy_after;
        std::uint8_t is_vines;
        std::uint8_t slab_type;
        std::uint8_t sound_type;
        std::uint8_t is_falling;

        /// The record of an id without a kind of its own.
        void Clear();
    };

    /// One piece of a non-cube shape: a box in cell units (0 to 1) and the part of the tile it shows.
    struct FaceConfiguration {
        float min_x, max_x, min_y, max_y, min_z, max_z;
        float min_u, max_u, min_v, max_v, mid_u, mid_v;
    };

    enum class FaceType : std::int32_t {
        Default,
        BedUp,
        BedDown,
        Stairs0,
        Stairs1,
        DoorSouth,
        DoorEast,
        DoorNorth,
        DoorWest,
        FenceStone0,
        FenceStoneWest,
        FenceStoneNorth,
        FenceStoneEast,
        FenceStoneSouth,
        Fence0,
        FenceWest0,
        FenceWest1,
        FenceNorth0,
        FenceNorth1,
        FenceEast0,
        FenceEast1,
        FenceSouth0,
        FenceSouth1,
        FenceGate00,
        FenceGate01,
        FenceGate02,
        FenceGate03,
        FenceGate04,
        FenceGate10,
        FenceGate11,
        FenceGate12,
        FenceGate13,
        FenceGate14,
        FenceGate15,
        FenceGate16,
        FenceGate17,
        WallSignSouth,
        WallSignEast,
        WallSignNorth,
        WallSignWest,
        Sign0,
        SignSouth,
        SignEast,
        SignNorth,
        SignWest,
        TrapDoor0,
        TrapDoor1,
        TrapDoor2,
        TrapDoor3,
        Slab,
        VerticalSlab,
        MiddleSlab,
        Torch0,
        BackFace,
        Cocoa0,
        Cocoa1,
        Cocoa2,
        Water0,
        Water1,
        Lava0,
        Lava1,
        Cake,
        FPot00,
        FPot01,
        FPot02,
        FPot03,
        FPot04,
        FPot10,
        GlassPlaneH,
        GlassPlaneV,
        GlassPlaneS,
        GlassPlaneN,
        GlassPlaneE,
        GlassPlaneW,
        Painting,
        ItemFrame00,
        ItemFrame01,
        ItemFrame02,
        ItemFrame03,
        ItemFrame04,
        ItemFrame10,
        ItemFrame11,
        ItemFrame12,
        ItemFrame13,
        ItemFrame14,
        ItemFrame20,
        ItemFrame21,
        ItemFrame22,
        ItemFrame23,
        ItemFrame24,
        ItemFrame30,
        ItemFrame31,
        ItemFrame32,
        ItemFrame33,
        ItemFrame34,
        Anvil00,
        Anvil01,
        Anvil02,
        Anvil03,
        Anvil04,
        Anvil05,
        Anvil06,
        Anvil07,
        Anvil08,
        Anvil09,
        Anvil10,
        Reserved,
        COUNT,
    };

    /// Records of 4096 slots: slot b is block id b (and the item ids 323 and 998), slot b + 2048 the same
    /// id at variant 8, which differs only for the ripe stems.
    static constexpr int kConfigCount = 4096;
    static constexpr int kVariant8Offset = 2048;
    /// Face records 0 to COUNT - 1 are the pieces; the rest are zero.
    static constexpr int kFaceCount = 171;

    static std::span<const Configuration, kConfigCount> config();
    static std::span<const FaceConfiguration, kFaceCount> face_config();

    /// Fills the face boxes: zeroed records, the unit cube in every typed one, then each piece's box and
    /// tile range. Run by the first use of the tables.
    static void SetXCfg();

  private:
    static std::vector<FaceConfiguration>& FaceStorage();
};

static_assert(sizeof(BlockMap::Configuration) == 40);
static_assert(sizeof(BlockMap::FaceConfiguration) == 48);

}  // namespace vm
