/*
 * Translates cells, ray hits, item stacks and world headers between the game's types and their
 * records, one overload per direction. Most are plain field copies; the work lies in the optional
 * fields, which get defaults or stay unset, and in rebuilding an item, which starts from a
 * catalogue clone and is then overwritten with the record's values.
 */
#include "gameplay/items/DataMapper.h"

#include "core/records/ServiceRecords.h"
#include "gameplay/items/ItemSet.h"
#include "persistence/world/GameData.h"
#include "physics/bounds/AABBHelper.h"

namespace vm::DataMapper {

NetBlockData Convert(const BlockData& cell, std::int64_t timestamp) {
    NetBlockData record;
    record.ItemId = cell.InnerItemId();
    record.DecorId = cell.DecorId();
    // Height and width travel as single bytes, so only 0 to 255 survives the trip.
    record.Height = static_cast<std::uint8_t>(cell.GetHeight());
    record.Width = static_cast<std::uint8_t>(cell.GetWidth());
    record.FaceDirection = cell.FaceDirection();
    record.OverlayDirection = cell.OverlayDirection();
    record.AdditionalData = cell.AdditionalData();
    record.StateData = cell.StateData();
    record.Timestamp = timestamp;
    return record;
}

BlockData Convert(const NetBlockData& record) {
    BlockData cell(record.ItemId, record.DecorId, record.FaceDirection, record.Height, record.Width,
                   record.OverlayDirection, record.AdditionalData);
    // The state is not among the constructor's arguments and has to be set separately, or it would
    // be lost.
    cell.SetStateData(record.StateData);
    return cell;
}

NetAABBRaycastResult Convert(const AABBRaycastResult& hit) {
    NetAABBRaycastResult record;
    record.Normal = Vector3f{static_cast<float>(hit.Normal.x), static_cast<float>(hit.Normal.y),
                             static_cast<float>(hit.Normal.z)};
    record.Point = Convert(hit.Point);
    record.Distance = hit.Distance;
    return record;
}

AABBRaycastResult Convert(const NetAABBRaycastResult& record) {
    AABBRaycastResult hit;
    // The casts cut toward zero: a component of -1.0 comes back as -1, but 0.99 would become 0.
    // Axis-aligned unit normals survive the round trip exactly.
    hit.Normal = Vector3i(static_cast<int>(record.Normal.x), static_cast<int>(record.Normal.y),
                          static_cast<int>(record.Normal.z));
    hit.Point = Convert(record.Point);
    hit.Distance = record.Distance;
    return hit;
}

ItemData Convert(const Item* item) {
    // Dereferencing selects the reference overload below, so both forms produce the same record.
    return item ? Convert(*item) : ItemData::Undefined();
}

GameData Convert(const InitWorldData& record) {
    GameData data;
    WorldData& world = data.WorldData;
    world.WorldId = record.WorldId;
    world.RandomSeed = record.Seed.value_or(0);
    world.DataVersion = record.DataVersion.value_or(0);
    world.BiomeMapVersion = record.BiomeMapVersion.value_or(3);
    world.WorldName = record.WorldName;
    world.GameType = record.GameType.value_or(GameType::Creative);
    world.WorldType = record.WorldType.value_or(WorldType::Endless);
    world.IsMultiplayer = true;
    // Any status other than Online leaves the world marked offline.
    world.IsOnline = record.WorldStatus == WorldStatus::Online;
    world.OnlineCount = record.OnlineCount.value_or(0);
    world.MaxOnlineCount = record.MaxOnlineCount.value_or(0);
    world.LevelDifficulty = record.LevelDifficulty.value_or(LevelDifficulty::Easy);
    world.IsNew = record.IsNew.value_or(false);
    return data;
}

ItemData Convert(const Item& item) {
    ItemData record;
    record.ItemId = item.ItemId();
    record.DecorId = item.DecorId();
    record.BackpackId = item.BackpackId();
    record.StackCount = item.StackCount();
    record.Durability = item.ItemProperties().Durability();
    record.IsBlock = item.IsBlock();
    record.Experience = item.ExperienceCount();
    const EnchantProperties& enchant = item.ItemProperties().Enchantment();
    record.WorkPenalty = enchant.WorkPenalty;
    // An item without enchantments leaves the field unset, which the reverse conversion tells
    // apart from a list.
    if (!enchant.Enchantments.empty()) record.Enchantments = enchant.Enchantments;
    record.ItemName = item.ItemName();
    return record;
}

ItemPtr Convert(const ItemData& record) {
    // Checked before the catalogue is asked, so a stack with a count of 0 or less never becomes an
    // item.
    if (record.ItemId == ItemId::Void || record.StackCount < 1) return nullptr;
    // A clone, because the setters below change it and the catalogue's own definition must stay as
    // it is.
    ItemPtr item = ItemSet::GetItemClone(record.ItemId, record.DecorId);
    if (!item) {
        // An orb has no catalogue entry: it is only ever a count of experience.
        if (record.ItemId != ItemId::XpOrb) return nullptr;
        item = std::make_shared<Item>(1, ItemId::XpOrb, 0, false, nullptr, 0, 1);
    }
    item->SetStackCount(record.StackCount);
    item->SetBackpackId(record.BackpackId);
    item->SetExperienceCount(record.Experience);
    ItemProperties& properties = item->ItemProperties();
    // Kinds without a maximum durability do not wear, so the record's value is ignored for them.
    if (properties.MaxDurability() > 0) properties.SetDurability(record.Durability);
    properties.Enchantment().WorkPenalty = record.WorkPenalty;
    // With no list in the record, the clone keeps the enchantments it came with.
    if (record.Enchantments) properties.Enchantment().Enchantments = *record.Enchantments;
    // An empty name counts as no name and does not replace the clone's.
    if (record.ItemName && !record.ItemName->empty()) item->SetItemName(record.ItemName);
    return item;
}

}  // namespace vm::DataMapper
