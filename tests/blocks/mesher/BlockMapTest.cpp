/*
 * Pins the raw tables the mesher reads: one record of block properties per slot and one box per
 * face type. Fields are checked by byte offset as well as by name, because the layout itself is
 * part of the contract. Whole records are compared byte by byte to show which slots are equal,
 * which hold the defaults and which differ in a single field.
 */
#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "blocks/mesher/BlockMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vm {
namespace {

const std::uint8_t* Bytes(const BlockMap::Configuration& c) {
    return reinterpret_cast<const std::uint8_t*>(&c);
}

// Compares the whole object, any padding included, so records count as equal only if every byte
// was filled alike.
bool SameBytes(const BlockMap::Configuration& a, const BlockMap::Configuration& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(BlockMapTest, RecordsHaveTheBinaryLayoutTheNativePathReads) {
    const auto config = BlockMap::config();
    // Offsets are written out as numbers: 0 for the burning time, 4 for the hardness, 20 for the
    // block type. Moving a field breaks these checks even if all code using its name still builds.
    // The memcpy reads the value without aliasing the record as another type.
    std::int32_t lavaFuel = 0;
    std::memcpy(&lavaFuel, Bytes(config[10]), 4);
    EXPECT_EQ(lavaFuel, 20000);
    float stoneHardness = 0;
    std::memcpy(&stoneHardness, Bytes(config[1]) + 4, 4);
    EXPECT_EQ(stoneHardness, 1.5f);
    // Read as an integer, so the exact bits are compared and not a rounded decimal.
    std::uint32_t bedrockHardness = 0;
    std::memcpy(&bedrockHardness, Bytes(config[7]) + 4, 4);
    EXPECT_EQ(bedrockHardness, 0x7CCCCCCCu);
    EXPECT_EQ(Bytes(config[8])[20], static_cast<int>(BlockType::Liquid));
    EXPECT_EQ(config[5].fire_enc, 3277);
    EXPECT_EQ(config[18].fire_enc, 19661);
    EXPECT_EQ(config[31].flammability, 65536);
    for (int slot = 0; slot < BlockMap::kConfigCount; ++slot) {
        const std::uint8_t* b = Bytes(config[slot]);
        // Flags are full bytes, 0 or 255, never 1. Code that fills a record must keep to this, and
        // tests by name expect 255 for true.
        for (int flag : {21, 22, 23, 24, 32, 33, 34, 35, 36, 39}) {
            EXPECT_TRUE(b[flag] == 0 || b[flag] == 255) << slot << " byte " << flag;
        }
    }
}

TEST(BlockMapTest, RecordsAreTheirOwnTableNotTheKinds) {
    const auto config = BlockMap::config();
    BlockMap::Configuration defaults;
    // Clear writes the default record, which is the yardstick for slots that have none of their
    // own.
    defaults.Clear();
    // Ids without a record, the bookshelf among them though it is a kind, read the default record.
    for (int id : {9, 47, 232, 4095, 2048 + 47}) EXPECT_TRUE(SameBytes(config[id], defaults)) << id;
    EXPECT_EQ(defaults.hardness, 2.0f);
    EXPECT_EQ(defaults.inventory_type, 2);

    // Records told in full: air, water, fire, the painting, bedrock, the cloud item.
    struct Field {
        int id;
        const char* name;
        double actual;
        double expected;
    };
    // Doubles let bytes, integers and floats share one table. Each of these converts without loss,
    // so the comparison can be exact.
    const Field fields[] = {
        {0, "solid", double(config[0].solid), 0},
        {0, "transparency", double(config[0].transparency), 255},
        {0, "light_transparency", double(config[0].light_transparency), 255},
        {0, "inventory_type", double(config[0].inventory_type), 0},
        {0, "is_collider", double(config[0].is_collider), 0},
        {8, "hardness", config[8].hardness, 100},
        {8, "blast_resistance", config[8].blast_resistance, 500},
        {8, "sub_mesh_id", double(config[8].sub_mesh_id), 1},
        {8, "sky_light_reduction", double(config[8].sky_light_reduction), 2},
        {8, "block_light_reduction", double(config[8].block_light_reduction), 2},
        {8, "solid", double(config[8].solid), 255},
        {8, "is_cube", double(config[8].is_cube), 255},
        {8, "light_transparency", double(config[8].light_transparency), 0},
        {51, "sub_mesh_id", double(config[51].sub_mesh_id), 3},
        {51, "light_level", double(config[51].light_level), 15},
        {51, "is_destroyable", double(config[51].is_destroyable), 0},
        {255, "sub_mesh_id", double(config[255].sub_mesh_id), 4},
        {255, "block_type", double(config[255].block_type), double(static_cast<int>(BlockType::Painting))},
        {7, "blast_resistance", config[7].blast_resistance, double(1.8e8f)},
        {998, "inventory_type", double(config[998].inventory_type), 0},
    };
    for (const Field& f : fields) EXPECT_EQ(f.actual, f.expected) << f.id << " " << f.name;
    BlockMap::Configuration cloud = config[998];
    // Evens out the one field known to differ; equality of the rest then proves that it is the
    // only difference.
    cloud.inventory_type = defaults.inventory_type;
    EXPECT_TRUE(SameBytes(cloud, defaults));

    // Records filled as copies of another, and every other group that is equal byte for byte.
    const std::vector<std::vector<int>> equal = {{4, 45, 48, 112, 215},
                                                 {14, 15, 16, 21, 129},
                                                 {22, 153},
                                                 {31, 175},
                                                 {40, 83},
                                                 {42, 57, 133},
                                                 {54, 58},
                                                 {59, 104, 105, 141, 142, 244},
                                                 {63, 323},
                                                 {67, 108, 114},
                                                 {107, 183, 184, 185, 186, 187},
                                                 {113, 139},
                                                 {135, 136, 163, 164}};
    // Comparing each member with the first is enough, since equality of bytes carries over to
    // every pair in the group.
    for (const auto& group : equal)
        for (int id : group) EXPECT_TRUE(SameBytes(config[id], config[group[0]])) << id << " " << group[0];
    // Shows that the comparison can fail, so the equalities above mean something.
    EXPECT_FALSE(SameBytes(config[1], config[4]));

    // Slot 2048 + id repeats the record of that id: 2371 is 2048 + 323 and 3046 is 2048 + 998. The
    // stems below are the exception, differing there in their block type alone.
    EXPECT_TRUE(SameBytes(config[2048 + 1], config[1]));
    EXPECT_TRUE(SameBytes(config[2371], config[323]));
    EXPECT_TRUE(SameBytes(config[3046], config[998]));
    for (int stem : {104, 105}) {
        BlockMap::Configuration ripe = config[2048 + stem];
        EXPECT_EQ(ripe.block_type, static_cast<int>(BlockType::FlatInMiddle));
        ripe.block_type = config[stem].block_type;
        EXPECT_TRUE(SameBytes(ripe, config[stem]));
    }
}

TEST(BlockMapTest, FaceBoxes) {
    const auto faces = BlockMap::face_config();
    const auto& unit = faces[0];
    // These entries are the same full box as face 0, texture range included.
    for (int i : {45, 46, 47, 48, 49, 50, 51, 52, 106}) {
        EXPECT_EQ(std::memcmp(&faces[i], &unit, sizeof unit), 0) << i;
    }
    // Entries from 107 to the end of the table are expected to be all zero, so a new face type
    // placed there must change this bound.
    BlockMap::FaceConfiguration zero{};
    for (int i = 107; i < BlockMap::kFaceCount; ++i)
        EXPECT_EQ(std::memcmp(&faces[i], &zero, sizeof zero), 0) << i;
    const auto& backFace = faces[static_cast<int>(BlockMap::FaceType::BackFace)];
    // The bounds are fractions such as 1/16, 15/16, 11/32 and 31/32, which a float holds exactly,
    // so plain equality is right.
    EXPECT_EQ(backFace.min_y, 0.0625f);
    EXPECT_EQ(backFace.max_z, 0.9375f);
    EXPECT_EQ(faces[static_cast<int>(BlockMap::FaceType::Cocoa1)].min_x, 0.34375f);
    EXPECT_EQ(faces[static_cast<int>(BlockMap::FaceType::Cocoa1)].min_u, 0.6875f);
    EXPECT_EQ(faces[static_cast<int>(BlockMap::FaceType::Water0)].max_u, 32.0f);
    EXPECT_EQ(faces[static_cast<int>(BlockMap::FaceType::Water0)].min_v, 16.0f);
    EXPECT_EQ(faces[static_cast<int>(BlockMap::FaceType::ItemFrame00)].min_z, 0.96875f);
    // 0.8 has no exact float form, so this check allows for rounding.
    for (int arm = 10; arm <= 13; ++arm) EXPECT_FLOAT_EQ(faces[arm].max_y, 0.8f);
}

}  // namespace
}  // namespace vm
