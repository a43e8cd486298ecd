#include "blocks/mesher/BlockMap.h"

#include "blocks/Block.h"
#include "blocks/BlockSet.h"

#include <cmath>
#include <vector>

namespace vm {

namespace {

constexpr std::uint8_t Flag(bool value) {
    return value ? 255 : 0;
}

std::int32_t Fixed16(float fraction) {
    return static_cast<std::int32_t>(std::lround(fraction * 65536.0f));
}

BlockMap::Configuration FromKind(const Block& block, ItemId id) {
    BlockMap::Configuration c{};
    c.burning_ticks = block.BurningTicks();
    c.hardness = block.Hardness();
    c.blast_resistance = block.BlastResistance();
    c.fire_enc = Fixed16(block.FireEncouragement());
    c.flammability = Fixed16(block.Flammability());
    // The native path tells liquids by their shape; the kinds tell them by their sub-mesh.
    const int subMesh = block.SubMeshId();
    const bool liquid = subMesh == 1 || subMesh == 5;
    c.block_type = static_cast<std::uint8_t>(liquid ? BlockType::Liquid : block.GetBlockType());
    c.solid = Flag(block.IsSolid(Direction::Up));
    c.transparency = Flag(block.IsTransparent());
    c.light_transparency = Flag(block.IsTransparentForLight());
    c.levitation = Flag(block.CanLevitate());
    c.max_decor_id = static_cast<std::uint8_t>(block.MaxDecorId());
    c.inventory_type = static_cast<std::uint8_t>(BlockSet::GetBlockInventoryType(id));
    c.sub_mesh_id = static_cast<std::uint8_t>(subMesh);
    c.explosion_power = block.ExplosionPower();
    c.light_level = block.LightLevel();
    c.sky_light_reduction = block.SkyLightReduction();
    c.block_light_reduction = block.BlockLightReduction();
    c.is_cube = Flag(block.IsCube());
    c.is_collider = Flag(block.IsCollider());
    c.is_destroyable = Flag(block.IsDestroyable());
    c.destroy_after = Flag(block.DestroyAfterFall());
    c.is_vines = Flag(block.IsLikeVines());
    c.slab_type = static_cast<std::uint8_t>(block.GetSlabType());
    c.sound_type = static_cast<std::uint8_t>(block.Sound());
    c.is_falling = 0;
    return c;
}

std::vector<BlockMap::Configuration> BuildConfig() {
    std::vector<BlockMap::Configuration> config(BlockMap::kConfigCount);
    for (auto& record : config) record.Clear();
    const Block& voidKind = BlockSet::GetBlock(ItemId::Void);
    auto fill = [&](int slot, ItemId id) {
        const Block& kind = BlockSet::GetBlock(id, 0);
        if (&kind == &voidKind) return;  // no kind of its own: the default record
        config[slot] = FromKind(kind, id);
        config[slot + BlockMap::kVariant8Offset] = FromKind(BlockSet::GetBlock(id, 8), id);
    };
    for (int id = 0; id <= kMaxBlockId; ++id) fill(id, static_cast<ItemId>(id));
    fill(static_cast<int>(ItemId::Sign_item), ItemId::Sign_item);
    fill(static_cast<int>(ItemId::Cloud), ItemId::Cloud);
    return config;
}

}  // namespace

void BlockMap::Configuration::Clear() {
    *this = Configuration{};
    hardness = 2.0f;
    fire_enc = 65536;
    solid = 255;
    levitation = 255;
    inventory_type = static_cast<std::uint8_t>(BlockInventoryType::NormalItem);
    is_cube = 255;
    is_collider = 255;
    is_destroyable = 255;
}

std::span<const BlockMap::Configuration, BlockMap::kConfigCount> BlockMap::config() {
    static const std::vector<Configuration> table = BuildConfig();
    return std::span<const Configuration, kConfigCount>(table.data(), kConfigCount);
}

}  // namespace vm
