/*
 * Checks how a player's record is written to NBT, read back and kept in a world's list of players.
 * A sample record is serialized, sometimes damaged by editing its tags, and deserialized again.
 * The multiplayer flag and the local id passed along decide whose record it is: outside
 * multiplayer a world keeps one record under the local id, in multiplayer one for each player id.
 */
#include "persistence/world/PlayerSerializer.h"

#include "core/io/ByteReader.h"
#include "gameplay/crafting/CraftingTestSupport.h"
#include "gameplay/items/DataMapper.h"
#include "gameplay/items/ItemSerializer.h"
#include "gameplay/items/ItemSet.h"
#include "persistence/SaveManager.h"
#include "persistence/world/GameData.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vm {
namespace {

// Goes through a live item instead of filling the record by hand, so the sample holds what
// DataMapper makes of a real stack. A slot of -1 is used for a piece that is worn and lies in no
// backpack slot.
ItemData Record(ItemId id, int count, int slot) {
    test::GameRecipes();
    ItemPtr item = ItemSet::GetItemClone(id, 0);
    item->SetStackCount(count);
    item->SetBackpackId(slot);
    return DataMapper::Convert(*item);
}

// The third rotation value is 7 so that the round trip can show it is not kept: it reads back as
// 0. The hotbar has eight places that refer to backpack slots, here 0 and 4 to match the two
// stacks, with -1 for an empty place.
PlayerData Sample() {
    PlayerData d;
    d.PlayerId = "key";
    d.SpawnPosition = Vector3i(1, 70, -3);
    d.RespawnPosition = Vector3i(4, 71, 9);
    d.PlayerRotation = Vector3f{123.456f, -31.5f, 7};
    d.HealthLevel = 17;
    d.FoodLevel = 12;
    d.ArmorLevel = 2;
    d.OxygenLevel = 20;
    d.TotalExperience = 77;
    d.IsFlying = 1;
    d.SelectedId = 3;
    d.DimensionType = DimensionType::Nether;
    d.PortalPosition = Vector3i(5, 6, 7);
    d.InventoryItems = {Record(ItemId::Dirt, 12, 0), Record(ItemId::Stone_Pickaxe, 1, 4)};
    d.HotbarIds = {0, 4, -1, -1, -1, -1, -1, -1};
    d.AddArmor(Record(ItemId::Iron_Helmet, 1, -1), ArmorType::Helmet);
    return d;
}

// Returns a reference into the tag, so edits through it change the tag itself. The tag must hold a
// compound, since the pointer is not checked.
nbt::Compound& Of(nbt::Tag& tag) {
    return *tag.AsCompound();
}

TEST(PlayerSerializerTest, ARecordComesBackAsItWasWritten) {
    const PlayerData d = Sample();
    nbt::Tag tag = PlayerSerializer::Serialize(d);
    // The count and the position checked next pin down the stored layout: adding, dropping or
    // reordering a tag fails here even if the reader would cope with it.
    ASSERT_EQ(Of(tag).entries.size(), 24u);
    EXPECT_EQ(Of(tag).entries[2].first, "Spawny");  // spelt as stored
    // The record's id is "key" and the local id is "local". With the multiplayer flag set the
    // stored id is kept, whereas the same read without the flag drops it.
    const PlayerData back = PlayerSerializer::Deserialize(tag, true, "local");
    EXPECT_EQ(back.PlayerId, "key");
    EXPECT_EQ(back.SpawnPosition, d.SpawnPosition);
    EXPECT_EQ(back.RespawnPosition, d.RespawnPosition);
    EXPECT_EQ(back.PlayerRotation.x, d.PlayerRotation.x);
    EXPECT_EQ(back.PlayerRotation.y, d.PlayerRotation.y);
    EXPECT_EQ(back.PlayerRotation.z, 0);
    EXPECT_EQ(back.HealthLevel, 17);
    EXPECT_EQ(back.FoodLevel, 12);
    EXPECT_EQ(back.TotalExperience, 77);
    EXPECT_EQ(back.IsFlying, 1);
    EXPECT_EQ(back.SelectedId, 3);
    EXPECT_EQ(back.DimensionType, DimensionType::Nether);
    EXPECT_EQ(back.PortalPosition, d.PortalPosition);
    EXPECT_EQ(back.HotbarIds, d.HotbarIds);
    ASSERT_EQ(back.InventoryItems.size(), 2u);
    EXPECT_EQ(back.InventoryItems[1].ItemId, ItemId::Stone_Pickaxe);
    EXPECT_EQ(back.InventoryItems[1].BackpackId, 4);
    EXPECT_EQ(back.ArmorItems[3].ItemId, ItemId::Iron_Helmet);  // the helmet slot, whatever its list place
    EXPECT_EQ(back.ArmorItems[0].ItemId, ItemId::Void);
}

TEST(PlayerSerializerTest, AStackAndItsRecordWriteTheSameCompound) {
    test::GameRecipes();
    ItemPtr item = ItemSet::GetItemClone(ItemId::Stone_Pickaxe, 0);
    item->SetBackpackId(4);
    // Comparing written bytes covers tag names, types and order at once. The tag is taken by value
    // so that it can be moved into the file's root.
    auto bytes = [](nbt::Tag tag) {
        nbt::File file;
        file.root = std::move(tag);
        return nbt::Write(file);
    };
    EXPECT_EQ(bytes(SaveManager::SerializeItem(*item)),
              bytes(SaveManager::SerializeItem(DataMapper::Convert(*item))));
    const ItemPtr back = SaveManager::DeserializeItem(SaveManager::SerializeItem(*item));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ItemId(), ItemId::Stone_Pickaxe);
}

TEST(PlayerSerializerTest, MissingTagsReadAsDefaultsOrFailTheRecord) {
    nbt::Tag tag = PlayerSerializer::Serialize(Sample());
    for (const char* optional : {"TotalExperience", "IsFlying", "OnSelect", "DimType", "PortalZ", "RotY"})
        Of(tag).Erase(optional);
    Of(tag).Set("Hotbar", nbt::Tag{std::vector<std::int32_t>{9, 8, 7, 6, 5}});
    const PlayerData back = PlayerSerializer::Deserialize(tag, false, "local");
    EXPECT_EQ(back.TotalExperience, 0);
    EXPECT_EQ(back.IsFlying, 0);
    EXPECT_EQ(back.SelectedId, 0);
    EXPECT_EQ(back.DimensionType, DimensionType::Upper);
    // Just one of the portal's tags was erased, yet the whole position falls back to the default;
    // the remaining values are not combined with a default one.
    EXPECT_EQ(back.PortalPosition, Vector3i());
    EXPECT_EQ(back.PlayerRotation.x, 0);
    // A list that is too short is filled up to eight places with -1, so five stored ids gain three
    // empty places.
    EXPECT_EQ(back.HotbarIds, (std::vector<std::int32_t>{9, 8, 7, 6, 5, -1, -1, -1}));
    EXPECT_FALSE(back.PlayerId.has_value());  // a foreign id outside multiplayer is not taken

    // A stack or armour piece that cannot be read is left out alone: the player keeps the rest.
    nbt::Tag damaged = PlayerSerializer::Serialize(Sample());
    auto& backpack = std::get<std::shared_ptr<nbt::List>>(Of(damaged).Find("Backpack")->value)->items;
    // The int32 tag is what makes this stack unreadable: the reader does not convert a count of
    // the wrong type.
    backpack[0].AsCompound()->Set("Count", nbt::Tag{std::int32_t{5}});
    auto& armour = std::get<std::shared_ptr<nbt::List>>(Of(damaged).Find("Armor")->value)->items;
    armour.push_back(backpack[1]);  // a stack that is no armour
    const PlayerData kept = PlayerSerializer::Deserialize(damaged, false, "local");
    // The unreadable stack leaves a Void entry in its place, so the list keeps its length and the
    // pickaxe stays at index 1.
    ASSERT_EQ(kept.InventoryItems.size(), Sample().InventoryItems.size());
    EXPECT_EQ(kept.InventoryItems[0].ItemId, ItemId::Void);
    EXPECT_EQ(kept.InventoryItems[1].BackpackId, 4);
    EXPECT_EQ(kept.ArmorItems[3].ItemId, ItemId::Iron_Helmet);
    EXPECT_EQ(kept.HealthLevel, Sample().HealthLevel);

    for (const char* required : {"Spawnz", "Respawny", "HealthLevel", "OxygenLevel"}) {
        // Each round starts from a fresh record with a single tag missing, which proves that every
        // tag listed is required on its own.
        nbt::Tag cut = PlayerSerializer::Serialize(Sample());
        Of(cut).Erase(required);
        EXPECT_THROW(PlayerSerializer::Deserialize(cut, false, "local"), DataError) << required;
    }
}

TEST(PlayerSerializerTest, TheWorldKeepsOneRecordForTheLocalPlayer) {
    GameData game;
    PlayerData first = Sample();
    // The first record has no id and the second comes with "key". Outside multiplayer both go to
    // the same single entry, which ends up under the local id with the later food level.
    first.PlayerId.reset();
    PlayerSerializer::SetPlayerData(game, first, false, "local");
    PlayerData second = Sample();
    second.FoodLevel = 3;
    PlayerSerializer::SetPlayerData(game, second, false, "local");
    ASSERT_EQ(game._playersData.size(), 1u);
    const auto stored = PlayerSerializer::GetPlayerData(game, "local", false);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->FoodLevel, 3);
    EXPECT_EQ(stored->PlayerId, "local");

    // A multiplayer world keeps a record per player, each under its own id.
    GameData shared;
    PlayerData a = Sample(), b = Sample();
    a.PlayerId = "a";
    b.PlayerId = "b";
    b.FoodLevel = 9;
    PlayerSerializer::SetPlayerData(shared, a, true, "local");
    PlayerSerializer::SetPlayerData(shared, b, true, "local");
    ASSERT_EQ(shared._playersData.size(), 2u);
    EXPECT_EQ(PlayerSerializer::GetPlayerData(shared, "b", true)->FoodLevel, 9);
    // In multiplayer the lookup goes by id alone and does not fall back to some other player's
    // record.
    EXPECT_FALSE(PlayerSerializer::GetPlayerData(shared, "local", true).has_value());
}

TEST(PlayerSerializerTest, AWorldStoresARecordForAPlayerNewToIt) {
    GameData shared;
    bool isNew = false;
    // Asking for an unknown player creates a record with starting values, stores it in the world
    // and reports that through isNew. The result is held as a copy, so later changes reach the
    // world only through SetPlayerData.
    PlayerData first = shared.GetPlayerData("a", isNew, true, "local");
    EXPECT_TRUE(isNew);
    EXPECT_EQ(first.PlayerId, "a");
    EXPECT_EQ(std::tuple(first.FoodLevel, first.HealthLevel, first.ArmorLevel, first.OxygenLevel),
              std::tuple(20, 20, 0, 20));
    ASSERT_EQ(shared._playersData.size(), 1u);

    first.FoodLevel = 5;
    shared.SetPlayerData(first, true, "local");
    // isNew is still true from the first call, so the check below also shows that the call resets
    // it for a known player.
    const PlayerData again = shared.GetPlayerData("a", isNew, true, "local");
    EXPECT_FALSE(isNew);
    EXPECT_EQ(again.FoodLevel, 5);
    EXPECT_EQ(shared._playersData.size(), 1u);

    // The world goes to the player who takes its first record; a world without records stays so.
    shared.UpdateWorldOwner("owner");
    // The record first stored under "a" is now found under "owner" with its food level of 5, so it
    // was given a new id and not replaced by a fresh one, which would start at 20.
    EXPECT_EQ(shared.GetPlayerData("owner", isNew, true, "local").FoodLevel, 5);
    EXPECT_FALSE(isNew);
    GameData empty;
    empty.UpdateWorldOwner("owner");
    EXPECT_TRUE(empty._playersData.empty());
}

}  // namespace
}  // namespace vm
