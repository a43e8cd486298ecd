#include "blocks/Block.h"
#include "blocks/BlockSet.h"
#include "blocks/mesher/BlockMap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vm {
namespace {

const std::uint8_t* Bytes(const BlockMap::Configuration& c) {
    return reinterpret_cast<const std::uint8_t*>(&c);
}

bool SameBytes(const BlockMap::Configuration& a, const BlockMap::Configuration& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(BlockMapTest, RecordsHaveTheBinaryLayoutTheNativePathReads) {
    const auto config = BlockMap::config();
    std::int32_t lavaFuel = 0;
    std::memcpy(&lavaFuel, Bytes(config[10]), 4);
    EXPECT_EQ(lavaFuel, 20000);
    float stoneHardness = 0;
    std::memcpy(&stoneHardness, Bytes(config[1]) + 4, 4);
    EXPECT_EQ(stoneHardness, 1.5f);
    std::uint32_t bedrockHardness = 0;
    std::memcpy(&bedrockHardness, Bytes(config[7]) + 4, 4);
    EXPECT_EQ(bedrockHardness, 0x7CCCCCCCu);
    EXPECT_EQ(Bytes(config[8])[20], static_cast<int>(BlockType::Liquid));
    EXPECT_EQ(config[5].fire_enc, 3277);
    EXPECT_EQ(config[18].fire_enc, 19661);
    EXPECT_EQ(config[31].flammability, 65536);
    for (int slot = 0; slot < BlockMap::kConfigCount; ++slot) {
        const std::uint8_t* b = Bytes(config[slot]);
        for (int flag : {21, 22, 23, 24, 32, 33, 34, 35, 36, 39}) {
            EXPECT_TRUE(b[flag] == 0 || b[flag] == 255) << slot << " byte " << flag;
        }
    }
}

TEST(BlockMapTest, RecordsFollowTheBlockKinds) {
    const auto config = BlockMap::config();
    BlockMap::Configuration defaults;
    defaults.Clear();
    for (int id : {9, 22, 232, 4095}) EXPECT_TRUE(SameBytes(config[id], defaults)) << id;
    // The kinds drive the records where a fixed table would differ from them.
    EXPECT_EQ(config[47].hardness, 1.5f);
    EXPECT_EQ(config[47].burning_ticks, 300);
    EXPECT_EQ(config[90].light_level, 14);
    EXPECT_EQ(config[90].is_collider, 0);
    EXPECT_EQ(config[10].sub_mesh_id, 5);
    EXPECT_EQ(config[18].sub_mesh_id, 7);
    EXPECT_TRUE(SameBytes(config[2048 + 1], config[1]));
    EXPECT_TRUE(SameBytes(config[2048 + 47], config[47]));
    EXPECT_TRUE(SameBytes(config[2371], config[323]));
    EXPECT_EQ(config[323].block_type, config[63].block_type);
    EXPECT_EQ(config[998].inventory_type, 0);
    EXPECT_EQ(config[3046].inventory_type, 0);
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
    for (int i : {45, 46, 47, 48, 49, 50, 51, 52, 106}) {
        EXPECT_EQ(std::memcmp(&faces[i], &unit, sizeof unit), 0) << i;
    }
    BlockMap::FaceConfiguration zero{};
    for (int i = 107; i < BlockMap::kFaceCount; ++i)
        EXPECT_EQ(std::memcmp(&faces[i], &zero, sizeof zero), 0) << i;
    const auto& backFace = faces[static_cast<int>(BlockMap::FaceType::BackFace)];
    EXPECT_EQ(backFace.min_y, 0.0625f);
    EXPECT_EQ(backFace.max_z, 0.9375f);
    EXPECT_EQ(faces[static_cast<int>(BlockMap::FaceType::Cocoa1)].min_x, 0.34375f);
    EXPECT_EQ(faces[static_cast<int>(BlockMap::FaceType::Cocoa1)].min_u, 0.6875f);
    EXPECT_EQ(faces[static_cast<int>(BlockMap::FaceType::Water0)].max_u, 32.0f);
    EXPECT_EQ(faces[static_cast<int>(BlockMap::FaceType::Water0)].min_v, 16.0f);
    EXPECT_EQ(faces[static_cast<int>(BlockMap::FaceType::ItemFrame00)].min_z, 0.96875f);
    for (int arm = 10; arm <= 13; ++arm) EXPECT_FLOAT_EQ(faces[arm].max_y, 0.8f);
}

}  // namespace
}  // namespace vm
