/*
 * Builds the table of block records and hands out read-only spans over it and over the face boxes.
 * The records start from one default; three fill steps, driven by lists that pair a value with the
 * ids holding it, then overwrite the fields that differ, and a last step copies the finished
 * records to their variant 8 places. The first call of either accessor runs the whole build
 * through one function-local static, so both tables exist before a span is returned. The order of
 * defaults, fills and copies is fixed: another order would lose values or copy half-filled
 * records.
 */
#include "blocks/mesher/BlockMap.h"

#include "core/ItemId.h"
#include "core/types/BlockTypes.h"

#include <bit>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vm {

namespace {

using NativeRecord = BlockMap::Configuration;

/// One value of a field and the ids whose records hold it, written as "6 31 37-40".
using FieldValues = std::initializer_list<std::pair<double, const char*>>;

// Calls visit for the ids in the text from left to right: "6 31 37-40" gives 6, 31, 37, 38, 39 and
// 40, with both ends of the range included. An empty text gives no call, and a range written
// backwards adds nothing. The text must hold just numbers, ranges and spaces, because the loop
// relies on strtol to move forward and strtol does not step over anything else.
template <typename Visit>
void ForEachId(const char* ids, Visit visit) {
    for (const char* at = ids; *at;) {
        char* end = nullptr;
        const long from = std::strtol(at, &end, 10);
        long to = from;
        // The end pointer stands on the dash here, so the second number is read from the character
        // after it: for "37-40" the range runs from 37 to 40. A single number skips this step and
        // counts as a range of one.
        if (*end == '-') to = std::strtol(end + 1, &end, 10);
        for (long id = from; id <= to; ++id) visit(static_cast<int>(id));
        // Go on where the last number stopped. The spaces are skipped here so that a trailing one
        // ends the loop instead of starting another number.
        at = end;
        while (*at == ' ') ++at;
    }
}

// Writes one field in the records of the listed ids and leaves the other records as Clear set
// them. The type of the field is deduced from the member pointer, so one list form in double
// serves floats, 32-bit integers and bytes alike. An id listed under two values would end up with
// the later one.
template <typename Field>
void FillField(std::vector<NativeRecord>& config, Field NativeRecord::*field, FieldValues values) {
    for (const auto& [value, ids] : values) {
        // Ids must lie in 0 to kConfigCount - 1, as they index the table directly. A value for a
        // byte field must fit in 0 to 255, because a cast from double has no defined result
        // outside the range of the target type.
        ForEachId(ids, [&](int id) { config[id].*field = static_cast<Field>(value); });
    }
}

// Turns a shape into the double that a FieldValues entry holds. Small whole numbers pass through
// double and back into the byte field unchanged.
constexpr double ShapeValue(BlockType type) {
    return static_cast<double>(type);
}

constexpr double SoundValue(SoundType sound) {
    return static_cast<double>(sound);
}

/// How long a block burns, how hard it is to break and to blow up, how it catches fire.
void FillStrengths(std::vector<NativeRecord>& config) {
    // Ids left out keep 0 ticks.
    FillField(config, &NativeRecord::burning_ticks,
              {{100, "6"},
               {150, "158"},
               {300, "5 17 53 54 58 85 96 107 167 183-187"},
               {16000, "173"},
               {20000, "10"}});
    // The default hardness is 2 and not 0, so the ids with hardness 0 have to be listed as well.
    // Without its entry, 6 would be as hard as an unlisted id.
    FillField(config, &NativeRecord::hardness,
              {{-1, "95"},
               {0, "6 31 32 37-40 46 50 59 83 104 105 111 115 140-142 175 199 244 255"},
               {0.1, "78 92"},
               {0.2, "18 26 80 106 127"},
               {0.3, "20 89 102"},
               {0.4, "65 81 87"},
               {0.5, "12 79 88 170 174"},
               {0.6, "2 3 13 60 82"},
               {0.8, "24 35 128 155"},
               {1, "63 68 86 103 214 323"},
               {1.25, "159 172"},
               {1.5, "1 98 109"},
               {2.5, "54 58"},
               {3, "14-16 21 22 41 56 64 129 153"},
               {3.5, "61 62"},
               {5, "42 52 57 71 101 116 133 145 167 173"},
               {50, "49"},
               {100, "8 10 51"}});
    // Bedrock: the largest float divided by 40, as a bit pattern so that no rounding can move it.
    config[static_cast<int>(ItemId::Bedrock)].hardness = std::bit_cast<float>(0x7CCCCCCCu);
    // The default is 0 here, unlike hardness, so an id missing from this list has no blast
    // resistance; 46 is such an id.
    FillField(config, &NativeRecord::blast_resistance,
              {{0.5, "78 171"},
               {1, "18 26 80 106"},
               {1.5, "20 89 102"},
               {2, "65 81 87"},
               {2.5, "3 12 79 88 170 174"},
               {3, "2 13 60 82"},
               {4, "24 128 155 156"},
               {5, "63 68 86 103 214 323"},
               {10, "17"},
               {12.5, "54 58"},
               {15, "5 14-16 21 22 35 53 64 85 96 107 127 129 134-136 153 158 163 164 183-187"},
               {17.5, "61"},
               {25, "52 71 167"},
               {30, "1 4 41 42 44 45 48 57 67 98 101 108 109 112-114 133 139 172 173 215"},
               {500, "8 10"},
               {6000, "49 116 145"},
               {1.8e8, "7"}});
    // 16.16 fixed point: 0.05, 0.15, 0.3 and 0.6 of one.
    FillField(config, &NativeRecord::fire_enc,
              {{3277, "5 17 53 85 107 134-136 158 163 164 173 183-187"},
               {9830, "46 106"},
               {19661, "18 35"},
               {39322, "31 32 38 170 171 175"}});
    // 0.05, 0.2, 0.6 and 1.
    FillField(config, &NativeRecord::flammability,
              {{3277, "17 173"},
               {13107, "5 53 85 107 134-136 158 163 164 170 171 183-187"},
               {39322, "18 35"},
               {65536, "31 32 38 46 106 175"}});
}

/// How each block is meshed and lit: its shape, solidity and transparency, its decorations and
/// inventory form, its sub-mesh, the light it gives and takes, and the blast it sets off.
void FillShapes(std::vector<NativeRecord>& config) {
    // Ids not listed keep the shape value 0. The lists for solidity, transparency and is_cube
    // below are not derived from this one, so a new shape for an id means checking those lists
    // too.
    FillField(config, &NativeRecord::block_type,
              {{ShapeValue(BlockType::Liquid), "8 10"},
               {ShapeValue(BlockType::Cross), "6 31 32 37-40 59 83 104 105 115 141 142 175 244"},
               {ShapeValue(BlockType::Flat), "65 106"},
               {ShapeValue(BlockType::Bed), "26"},
               {ShapeValue(BlockType::Door), "64 71"},
               {ShapeValue(BlockType::Stairs), "53 67 108 109 114 128 134-136 156 163 164"},
               {ShapeValue(BlockType::Slab), "44 158"},
               {ShapeValue(BlockType::Torch), "50"},
               {ShapeValue(BlockType::Fire), "51"},
               {ShapeValue(BlockType::Fence), "85 113 139"},
               {ShapeValue(BlockType::FenceGate), "107 183-187"},
               {ShapeValue(BlockType::BackFace), "52"},
               {ShapeValue(BlockType::TrapDoor), "96 167"},
               {ShapeValue(BlockType::Cocoa), "127"},
               {ShapeValue(BlockType::LilyPad), "111"},
               {ShapeValue(BlockType::Sign), "63 323"},
               {ShapeValue(BlockType::WallSign), "68"},
               {ShapeValue(BlockType::FlowerPot), "140"},
               {ShapeValue(BlockType::Cake), "92"},
               {ShapeValue(BlockType::Painting), "255"},
               {ShapeValue(BlockType::GlassPlane), "101 102"},
               {ShapeValue(BlockType::ItemFrame), "199"},
               {ShapeValue(BlockType::Anvil), "145"}});
    // A list of exceptions: Clear sets solid to 255, and these ids turn it off.
    FillField(
        config, &NativeRecord::solid,
        {{0,
          "0 6 26 32 38-40 44 50 51 53 59 64 65 67 71 78 83 101 102 104-106 108 109 111 114 115 127 128 "
          "134-136 140-142 156 158 163 164 171 199 244 255"}});
    // This list and the one for light overlap but are not the same: 18 stands here and not there,
    // 44 there and not here. One shared list would change the records.
    FillField(config, &NativeRecord::transparency,
              {{255,
                "0 6 8 10 18 20 31 32 37-40 50-52 59 63-65 68 71 78 83 85 92 96 101 102 104 105 107 111 113 "
                "115 127 139 141 142 167 171 175 183-187 199 244 255 323"}});
    FillField(
        config, &NativeRecord::light_transparency,
        {{255,
          "0 6 20 26 31 32 37-40 44 51-53 59 63-65 67 68 71 78 83 85 92 102 104-109 111 113-115 127 128 "
          "134-136 139-142 145 156 158 163 164 171 175 183-187 199 244 255 323"}});
    FillField(config, &NativeRecord::levitation,
              {{0, "6 12 13 31 32 37-40 59 63 78 81 83 86 92 103-105 115 140-142 171 175 199 244 323"}});
    // Ids not listed keep 0.
    FillField(config, &NativeRecord::max_decor_id,
              {{1, "12 86 96 113 139 167"},
               {2, "2 3 24 31 127 155 175"},
               {3, "98 115"},
               {5, "5 6 17 18 44 85 158"},
               {6, "1 92"},
               {7, "59 104 105 141 142 244"},
               {8, "38"},
               {15, "35 159 171"}});
    // Ids outside the three lists stay NormalItem. Of the fill lists, this is the one that names
    // 998; the rest of its record is the default.
    FillField(
        config, &NativeRecord::inventory_type,
        {{static_cast<double>(BlockInventoryType::None),
          "0 2 7 8 10 51 59 60 62 78 95 104 105 115 127 141 142 244 998"},
         {static_cast<double>(BlockInventoryType::BuildingBlock),
          "1 3-5 12-17 21 24 44 45 48 49 53 56 63 67 79 80 82 88 98 107-109 112-114 128 129 134-136 139 155 "
          "156 158 159 163 164 172 174 183-187 198 215 323"},
         {static_cast<double>(BlockInventoryType::DecorativeBlock),
          "6 18 20 22 26 31 32 35 37-42 54 57 58 61 64 65 71 81 83 86 89 96 103 106 111 133 153 167 170 171 "
          "173 175 214"}});
    // Unlisted ids stay in sub-mesh 0. The ids 8 and 10 share sub-mesh 1, while 51 and 255 have
    // one each.
    FillField(config, &NativeRecord::sub_mesh_id, {{1, "8 10"}, {3, "51"}, {4, "255"}});
    FillField(config, &NativeRecord::explosion_power, {{4, "46"}});
    FillField(config, &NativeRecord::light_level, {{1, "39"}, {13, "62"}, {14, "50"}, {15, "10 51 89"}});
    // Sky and block light are reduced alike.
    for (auto field : {&NativeRecord::sky_light_reduction, &NativeRecord::block_light_reduction})
        FillField(config, field, {{1, "18"}, {2, "8"}, {4, "96 167"}});
    // The ids 8 and 10 have the shape Liquid but do not stand here, so they keep is_cube at 255.
    // The flag therefore cannot be computed from block_type.
    FillField(config, &NativeRecord::is_cube,
              {{0,
                "6 26 31 32 37-40 44 50-53 59 63-65 67 68 71 83 85 92 96 101 102 104-109 111 113-115 127 128 "
                "134-136 139-142 145 156 158 163 164 175 183-187 199 244 255 323"}});
}

/// What a body meets in a block: whether it stops it, can be dug, goes with its support, is climbed,
/// its slab half and the sound of a step.
void FillContacts(std::vector<NativeRecord>& config) {
    // Kept apart from solid on purpose of the data: 26 and 44 are not solid, yet they remain
    // colliders.
    FillField(
        config, &NativeRecord::is_collider,
        {{0, "0 6 8 10 31 32 37-40 50 51 59 63 65 68 78 83 104-106 115 141 142 171 175 199 244 255 323"}});
    FillField(config, &NativeRecord::is_destroyable, {{0, "7 51 95"}});
    FillField(config, &NativeRecord::destroy_after,
              {{255, "6 31 32 37-40 50 59 63 81 83 86 92 103-106 115 140-142 175 199 244 323"}});
    // The flag follows neither shape nor sound: 65 and 106 are Flat, while 50 is a Torch.
    FillField(config, &NativeRecord::is_vines, {{255, "50 65 106"}});
    // Not tied to the shape Slab: 96 and 167 are trapdoors and count as Up, and 78, 111, 140 and
    // 171 count as Down beside the slabs 44 and 158.
    FillField(config, &NativeRecord::slab_type,
              {{static_cast<double>(SlabType::Up), "96 167"},
               {static_cast<double>(SlabType::Down), "44 78 111 140 158 171"}});
    FillField(config, &NativeRecord::sound_type,
              {{SoundValue(SoundType::Grass), "60"},
               {SoundValue(SoundType::Gravel), "13 46"},
               {SoundValue(SoundType::Ladder), "65"},
               {SoundValue(SoundType::Sand), "12 24 88 128"},
               {SoundValue(SoundType::Snow), "78 80"},
               {SoundValue(SoundType::Stone),
                "1 4 14-16 21 45 48 49 56 61 62 67 71 98 108 109 112-114 116 129 139 155 156 167 215"},
               {SoundValue(SoundType::Wood), "5 17 26 50 53 54 58 64 85 96 107 134 158 183-187"},
               {SoundValue(SoundType::Leaves), "6 18 31 38 59 104-106 115 141 142 175 244"},
               {SoundValue(SoundType::Ice), "79"},
               {SoundValue(SoundType::Glass), "2 3 20 102"},
               {SoundValue(SoundType::Wool), "214"}});
}

// Must run after the three fills, because it copies whole records: a field filled later would
// reach the lower place and not the upper one.
void CopyToVariants(std::vector<NativeRecord>& config) {
    // Variant 8 of an id reads the same record, but for the ripe stems, which stand in the middle.
    // Ids without a record of their own hold the default at both places already.
    auto copyToVariant8 = [&](int id) { config[id + BlockMap::kVariant8Offset] = config[id]; };
    // Id 0 goes to slot 2048 and id 255 to slot 2303.
    for (int id = 0; id <= 255; ++id) copyToVariant8(id);
    // This id and the next lie beyond 255, so the loop above does not reach them.
    copyToVariant8(static_cast<int>(ItemId::Sign_item));
    copyToVariant8(static_cast<int>(ItemId::Cloud));
    // Comes after the copies, which would otherwise overwrite the change. The shape byte of the
    // upper record is replaced; the lower record keeps its own shape.
    for (ItemId stem : {ItemId::Pumpkin_Stem, ItemId::Melon_Stem})
        config[static_cast<int>(stem) + BlockMap::kVariant8Offset].block_type =
            static_cast<std::uint8_t>(BlockType::FlatInMiddle);
}

// The records the native mesh path reads. They are a table of their own: for some ids they differ from
// what the block kinds answer (a bookshelf has the default record), and the native path relies on these.
std::vector<NativeRecord> BuildConfig() {
    // 4096 records of 40 bytes, 163840 bytes in one contiguous block, as the span in config()
    // needs.
    std::vector<NativeRecord> config(BlockMap::kConfigCount);
    // Clear rewrites a whole record, so it has to come before the fills.
    for (NativeRecord& record : config) record.Clear();
    // The three fills write different fields, so their order among themselves does not matter.
    FillStrengths(config);
    FillShapes(config);
    FillContacts(config);
    CopyToVariants(config);
    return config;
}

/// Both tables, built once on the first use of either: the face boxes first, then the records.
struct BlockMapTables {
    BlockMapTables() {
        // Neither this call nor BuildConfig may use config() or face_config(): that would enter
        // the initialisation of the static in Built a second time, which is undefined behaviour.
        BlockMap::SetXCfg();
        config = BuildConfig();
    }
    std::vector<NativeRecord> config;
};

// The language initialises a local static once and makes other threads wait until its constructor
// has finished, so no lock is needed here. If the constructor throws, the next call tries again.
const BlockMapTables& Built() {
    static const BlockMapTables tables;
    return tables;
}

}  // namespace

void BlockMap::Configuration::Clear() {
    *this = Configuration{};
    // The assignment above zeroes the record; from here on come the fields whose default is not
    // zero. The fill lists for these fields name the ids that depart from it.
    hardness = 2.0f;
    // One in 16.16 fixed point; FillStrengths lowers it for the ids it lists.
    fire_enc = 65536;
    solid = 255;
    levitation = 255;
    inventory_type = static_cast<std::uint8_t>(BlockInventoryType::NormalItem);
    is_cube = 255;
    is_collider = 255;
    is_destroyable = 255;
}

// The span has a fixed extent, so the vector must hold exactly kConfigCount records, which
// BuildConfig ensures. It points into the static table and owns nothing.
std::span<const BlockMap::Configuration, BlockMap::kConfigCount> BlockMap::config() {
    return std::span<const Configuration, kConfigCount>(Built().config.data(), kConfigCount);
}

std::span<const BlockMap::FaceConfiguration, BlockMap::kFaceCount> BlockMap::face_config() {
    // Called for its effect, the run of SetXCfg. Without it the storage could still be empty, and
    // the fixed-size span would claim 171 records that are not there.
    Built();
    return std::span<const FaceConfiguration, kFaceCount>(FaceStorage().data(), kFaceCount);
}

}  // namespace vm
