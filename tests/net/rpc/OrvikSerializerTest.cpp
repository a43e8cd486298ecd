/*
 * Checks the object stream that names the types and members it carries. SerializeNetData writes a
 * value; DeserializeNetData builds whatever known type the stream names and returns it in a
 * std::any, while DeserializeAs accepts only the type its caller expects. The tests send nested
 * records, lists and engine values both ways, then show that a changed name, a cut stream or
 * another type is refused with DataError. A type that is not known to the serializer cannot be
 * written at all.
 */
#include "core/io/ByteReader.h"
#include "net/rpc/GameNetTypes.h"
#include "net/rpc/OrvikSerializer.h"

#include <gtest/gtest.h>

namespace vm::rpc {
namespace {

TEST(OrvikSerializerTest, TextsReadBackAtOffsetZeroAndBehindATagByte) {
    const Bytes stream = OrvikSerializer::SerializeNetData(std::string("Grüße"));
    EXPECT_EQ(OrvikSerializer::DeserializeAs<std::string>(stream), "Grüße");
    Bytes tagged{255};
    tagged.insert(tagged.end(), stream.begin(), stream.end());
    // The second argument is the offset to start at; 1 skips the tag byte that CustomSerializer
    // puts in front of an object.
    EXPECT_EQ(std::any_cast<std::string>(OrvikSerializer::DeserializeNetData(tagged, 1)), "Grüße");
}

TEST(OrvikSerializerTest, RecordsKeepEveryMemberThroughNestingAbsenceAndLists) {
    NetLoadWorldData join;
    join.World = std::make_shared<WorldData>();
    join.World->WorldName = "Valley";
    // Too large for 32 bits and negative, so a narrowed or unsigned field would show.
    join.World->RandomSeed = -8812345678;
    join.World->Portals.push_back({DimensionType::Nether, Vector3i(1, 2, 3), true});
    join.PlayerData = std::make_shared<PlayerData>();
    join.PlayerData->PlayerId = "key";
    join.PlayerData->InventoryItems.push_back(ItemData::Undefined());
    join.PlayerData->InventoryItems[0].Enchantments =
        std::vector<EnchantElement>{{3, EnchantmentType::Sharpness}};
    // One table with only its second slot filled: the first has to come back absent and the second
    // in its own place, not moved up.
    join.PlayerData->EnchantmentTables.resize(1);
    join.PlayerData->EnchantmentTables[0].Enchants[1] = EnchantRecord{{{2, EnchantmentType::Power}}, 5, 1};
    // An absent text has to stay absent instead of turning into an empty one.
    join.Settings.NickName = std::nullopt;
    join.Settings.RenderDistance = 6;
    join.CanWrite = true;

    // No type is given to the reader, so the cast also proves that the stream named the right one;
    // any_cast throws on another.
    const auto back = std::any_cast<NetLoadWorldData>(
        OrvikSerializer::DeserializeNetData(OrvikSerializer::SerializeNetData(join)));
    ASSERT_TRUE(back.World && back.PlayerData);
    EXPECT_EQ(back.World->WorldName, "Valley");
    EXPECT_EQ(back.World->RandomSeed, -8812345678);
    ASSERT_EQ(back.World->Portals.size(), 1u);
    EXPECT_EQ(back.World->Portals[0].Position, Vector3i(1, 2, 3));
    EXPECT_EQ(back.PlayerData->PlayerId, "key");
    // The hotbar ids were left at their defaults, which have to travel as well.
    EXPECT_EQ(back.PlayerData->HotbarIds, join.PlayerData->HotbarIds);
    ASSERT_EQ(back.PlayerData->InventoryItems.size(), 1u);
    EXPECT_EQ(back.PlayerData->InventoryItems[0].ItemId, ItemId::Void);
    EXPECT_EQ(back.PlayerData->InventoryItems[0].Enchantments->at(0).Level, 3);
    EXPECT_FALSE(back.PlayerData->EnchantmentTables[0].Enchants[0]);
    EXPECT_EQ(back.PlayerData->EnchantmentTables[0].Enchants[1]->Enchantments[0].EnchantmentType,
              EnchantmentType::Power);
    EXPECT_FALSE(back.Settings.NickName);
    EXPECT_EQ(back.Settings.RenderDistance, 6);
    EXPECT_TRUE(back.CanWrite);

    // A list is a top-level value here, with a nested connection record in each element.
    const std::vector<PlayerObject> players = {
        {{"ServerId", kUnlinkedConnectionId, kUnlinkedConnectionId, true, true}, 1234567, true},
        {{"998877", 5, 6, true, true}, 7654321, false}};
    const auto list =
        OrvikSerializer::DeserializeAs<std::vector<PlayerObject>>(OrvikSerializer::SerializeNetData(players));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Connection, players[0].Connection);
    EXPECT_EQ(list[1].NetworkId, 7654321);
    EXPECT_TRUE(list[0].IsServer);
}

TEST(OrvikSerializerTest, OnlyTheExpectedOrATableTypeIsBuilt) {
    const Bytes dig =
        OrvikSerializer::SerializeNetData(NetDigData{Vector3i(1, 2, 3), ToolType::Pickaxe, {}, {}});
    // Another expected type, an unknown name, and a member list that differs are refused.
    EXPECT_THROW(OrvikSerializer::DeserializeAs<NetUseData>(dig), DataError);
    Bytes renamed = dig;
    const std::string from = "NetDigData";
    // Turns the name into NetXigData. The length stays the same, so the stream remains well formed
    // and only the name can be the reason for the refusal.
    auto at = std::search(renamed.begin(), renamed.end(), from.begin(), from.end());
    ASSERT_NE(at, renamed.end());
    *(at + 3) = 'X';
    EXPECT_THROW(OrvikSerializer::DeserializeNetData(renamed), DataError);
    // Naming the expected type does not help: the name in the stream is still checked against it.
    EXPECT_THROW(OrvikSerializer::DeserializeAs<NetDigData>(renamed), DataError);
    const std::string member = "ToolType";
    Bytes otherMember = dig;
    auto m = std::search(otherMember.begin(), otherMember.end(), member.begin(), member.end());
    // The search has to succeed before the byte is changed, since writing through the end iterator
    // would be undefined.
    ASSERT_NE(m, otherMember.end());
    *m = 'W';
    EXPECT_THROW(OrvikSerializer::DeserializeAs<NetDigData>(otherMember), DataError);
    // The edits were made on copies; the untouched stream still reads, so the refusals come from
    // the edits.
    EXPECT_EQ(OrvikSerializer::DeserializeAs<NetDigData>(dig).ToolType, ToolType::Pickaxe);
}

TEST(OrvikSerializerTest, EveryCutOfAStreamIsRefused) {
    NetWorldChanges changes;
    changes.Chunks = {Vector2i(0, 16)};
    changes.Positions = {{Vector3i(1, 2, 3), Vector3i(4, 5, 6)}};
    changes.Blocks = {{NetBlockData{}, NetBlockData{}}};
    const Bytes stream = OrvikSerializer::SerializeNetData(changes);
    // Runs from nothing at all to one byte short of the whole. Each prefix has to throw instead of
    // yielding a partly filled record, so the stream's end has to be checked too.
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(OrvikSerializer::DeserializeNetData(std::span(stream).first(cut)), DataError);
    }
    EXPECT_EQ(std::any_cast<NetWorldChanges>(OrvikSerializer::DeserializeNetData(stream)).Positions[0][1],
              Vector3i(4, 5, 6));
}

TEST(OrvikSerializerTest, EngineValuesTravelThroughTheirSurrogates) {
    // These numbers, and the corners they give, (0.5, -6, 1.5) and (1.5, 2, 5.5), are exact in
    // binary, so the comparisons below need no tolerance.
    const engine::Bounds box = engine::Bounds::FromCentreExtents({1, -2, 3.5f}, {0.5f, 4, 2});
    const Bytes stream = OrvikSerializer::SerializeNetData(std::any(box));
    const auto back = std::any_cast<engine::Bounds>(OrvikSerializer::DeserializeNetData(stream));
    EXPECT_EQ(back.Centre(), box.Centre());
    EXPECT_EQ(back.Extents(), box.Extents());
    // Each member names the vector surrogate's class, and the members come in their fixed order.
    const std::string text(stream.begin(), stream.end());
    EXPECT_NE(text.find("VMarkLib.Engine.Vector3"), std::string::npos);
    // Checks positions in the raw stream: the order of members is part of the format, so
    // reordering them would break a peer.
    EXPECT_LT(text.find("center"), text.find("extents"));
    EXPECT_LT(text.find("max"), text.find("min"));

    // A quaternion is built from x, y, z and w in that order, not from its stored layout.
    const glm::quat turn(0.5f, 0.1f, 0.2f, 0.3f);
    // The constructor takes w first, so w is 0.5 and x is 0.1. Distinct values in each place make
    // a swapped component visible.
    const auto q = OrvikSerializer::DeserializeAs<glm::quat>(OrvikSerializer::SerializeNetData(turn));
    EXPECT_EQ(q.w, 0.5f);
    EXPECT_EQ(q.x, 0.1f);
    EXPECT_EQ(q.z, 0.3f);
    const glm::vec3 v(7, 8, 9);
    EXPECT_EQ(
        std::any_cast<glm::vec3>(OrvikSerializer::DeserializeNetData(OrvikSerializer::SerializeNetData(v))),
        v);
    // A bounds stream is no vector.
    EXPECT_THROW(OrvikSerializer::DeserializeAs<glm::vec3>(stream), DataError);
}

TEST(OrvikSerializerTest, TypesOutsideTheTableAreNotWritten) {
    // A double can sit in a std::any but has no entry in the type table, so the fault is the
    // sender's and not a DataError.
    EXPECT_THROW(OrvikSerializer::SerializeNetData(std::any(3.5)), std::invalid_argument);
    // The offset lies past the end of the empty stream, which has to be caught before anything is
    // read.
    EXPECT_THROW(OrvikSerializer::DeserializeNetData(Bytes{}, 1), DataError);
}

}  // namespace
}  // namespace vm::rpc
