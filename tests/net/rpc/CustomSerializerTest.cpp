/*
 * Pins the byte layouts that CustomSerializer writes and the input it refuses. Two shapes are
 * covered: untagged records (packets, sync records, chunk records) and NetArg values behind one
 * tag byte. Multi-byte numbers are little-endian, and texts are UTF-16 preceded by their length in
 * bytes, not characters. The tests write a value, compare bytes or size, then read it back, or
 * damage a good stream at a computed offset. Broken input has to surface as DataError, a value
 * that cannot be sent as std::invalid_argument.
 */
#include "core/ItemId.h"
#include "core/io/ByteReader.h"
#include "net/rpc/CustomSerializer.h"
#include "net/rpc/NetTypes.h"
#include "net/rpc/OrvikSerializer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vm::rpc {
namespace {

// Takes ints so that character literals and values up to 0xFF can be mixed without a cast at each
// call; only the low eight bits of each are kept.
Bytes Hex(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(CustomSerializerTest, EmptyReliableBatchIsFiftyBytesAndReadsBackWithAnEmptyList) {
    const OrvikPacket packet{"RpcReliableMessages", "", {}};
    const Bytes bytes = CustomSerializer::SerializeOrvikPacket(packet);
    // 4 bytes of user id length, 4 of command length, 19 characters at two bytes each and 4 of
    // block count: 4 + 4 + 38 + 4 = 50.
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), Hex({0, 0, 0, 0, 38, 0}));
    // The command starts at offset 8, behind both length fields, with the low byte of each UTF-16
    // unit first.
    EXPECT_EQ(bytes[8], 'R');
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), Hex({0, 0, 0, 0}));

    const OrvikPacket back = CustomSerializer::DeserializeOrvikPacket(bytes);
    EXPECT_EQ(back.Command, "RpcReliableMessages");
    EXPECT_EQ(back.UserId, "");
    EXPECT_TRUE(back.Data.empty());
}

TEST(CustomSerializerTest, PacketsKeepTheirTextsAndBlocksInOrder) {
    // The user id comes first on the wire; a character outside the basic plane takes four bytes.
    const OrvikPacket packet{"CmdDig", "ü😀", {Hex({1, 2, 3}), {}, Hex({9})}};
    const Bytes bytes = CustomSerializer::SerializeOrvikPacket(packet);
    EXPECT_EQ(bytes[0], 6);  // two bytes for the umlaut, four for the pair
    // The 12 is three four-byte fields: two text lengths and the block count. "CmdDig" takes 12
    // bytes, and each block adds its own four-byte length, so the empty middle block still costs
    // 4. The total is 46.
    EXPECT_EQ(bytes.size(), 12u + 6 + 12 + (4 + 3) + 4 + (4 + 1));
    const OrvikPacket back = CustomSerializer::DeserializeOrvikPacket(bytes);
    EXPECT_EQ(back.UserId, packet.UserId);
    EXPECT_EQ(back.Command, packet.Command);
    EXPECT_EQ(back.Data, packet.Data);
}

TEST(CustomSerializerTest, DamagedPacketsAreRefusedBeforeAnythingIsReserved) {
    const Bytes good = CustomSerializer::SerializeOrvikPacket({"Cmd", "7", {Hex({1, 2})}});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The good packet has 26 bytes: user length at 0, user at 4, command length at 6, command at
    // 10, block count at 16, block length at 20 and two data bytes at 24. Each sum of offsets
    // below follows that order. Here the user id claims 255 bytes while 22 remain.
    Bytes longUser = good;
    longUser[0] = 0xFF;
    Bytes negativeCount = good;
    negativeCount[4 + 2 + 4 + 6 + 3] = 0x80;  // the top byte of the block count
    Bytes hugeCount = good;
    // Makes the count 0x007F0001, over eight million blocks: positive, so only a comparison with
    // the remaining bytes can refuse it.
    hugeCount[4 + 2 + 4 + 6 + 2] = 0x7F;
    Bytes longBlock = good;
    // Claims three bytes where the packet ends after two.
    longBlock[4 + 2 + 4 + 6 + 4] = 3;
    const Case cases[] = {
        {"empty", {}},
        {"user id beyond the end", longUser},
        {"negative block count", negativeCount},
        {"block count beyond the bytes", hugeCount},
        {"block beyond the end", longBlock},
        {"cut short", Bytes(good.begin(), good.end() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(CustomSerializer::DeserializeOrvikPacket(c.bytes), DataError);
    }
}

TEST(CustomSerializerTest, TaggedValuesHaveTheirWireForms) {
    struct Case {
        const char* what;
        NetArg value;
        Bytes bytes;
    };
    // One row per tag from 0 to 8. The sync list row reads as tag 8, one record, id 5, one block,
    // block length 1, then the byte 7.
    const Case cases[] = {
        {"int 1", std::int32_t{1}, Hex({0, 1, 0, 0, 0})},
        {"long -1", std::int64_t{-1}, Hex({1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"true", true, Hex({2, 1})},
        {"float 1", 1.0f, Hex({3, 0, 0, 0x80, 0x3F})},
        {"vector3f", Vector3f{1, 0, -2}, Hex({4, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0})},
        {"vector3i", Vector3i(1, 2, 3), Hex({5, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0})},
        {"animation", AnimantionType::Eat, Hex({6, 2, 0, 0, 0})},
        {"entity", EntityId::Pig, Hex({7, 2, 0, 0, 0})},
        {"sync list", std::vector<SyncVarData>{{5, {Hex({7})}}},
         Hex({8, 1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 7})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CustomSerializer::Serialize(c.value), c.bytes);
        const NetArg back = CustomSerializer::Deserialize(c.bytes);
        EXPECT_EQ(back.index(), c.value.index());  // an enum comes back as its enum, not an int
        // Compared through the bytes because NetArg can hold a std::any, which has no equality
        // operator.
        EXPECT_EQ(CustomSerializer::Serialize(back), c.bytes);
    }
}

TEST(CustomSerializerTest, ValuesWithoutATagOfTheirOwnTravelAsObjects) {
    const NetArg values[] = {MakeArg(std::uint8_t{7}), MakeArg(std::string("hello")),
                             MakeArg(Vector2i(16, -32)), MakeArg(ItemId::Stone)};
    for (const auto& value : values) {
        const Bytes block = CustomSerializer::Serialize(value);
        // Tag 255 marks a value whose type has no tag; the type itself has to be recovered from
        // the object stream behind it.
        EXPECT_EQ(block[0], 255);
        const NetArg back = CustomSerializer::Deserialize(block);
        ASSERT_TRUE(std::holds_alternative<std::any>(back));
        EXPECT_EQ(std::get<std::any>(back).type(), std::get<std::any>(value).type());
    }
    // A string literal is stored as std::string, so it can be asked for under that type after the
    // trip.
    const NetArg text = CustomSerializer::Deserialize(CustomSerializer::Serialize(MakeArg("hi")));
    EXPECT_EQ(*ArgAs<std::string>(text), "hi");
    const NetArg plane =
        CustomSerializer::Deserialize(CustomSerializer::Serialize(MakeArg(Vector2i(16, -32))));
    EXPECT_EQ(*ArgAs<Vector2i>(plane), Vector2i(16, -32));
}

TEST(CustomSerializerTest, UnknownTagsEmptyBlocksAndShortPayloads) {
    // An unknown tag is no error: the block reads as an absent value and its remaining bytes are
    // ignored. A known tag with too few bytes does throw.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(CustomSerializer::Deserialize(Hex({9, 1, 2}))));
    EXPECT_THROW(CustomSerializer::Deserialize(Bytes{}), DataError);
    // Tag 0 needs four bytes and gets three; the next line gives a Vector3i two of its three
    // numbers.
    EXPECT_THROW(CustomSerializer::Deserialize(Hex({0, 1, 0, 0})), DataError);
    EXPECT_THROW(CustomSerializer::Deserialize(Hex({5, 1, 0, 0, 0, 2, 0, 0, 0})), DataError);
    EXPECT_THROW(CustomSerializer::Deserialize(Hex({255, 0, 1})), DataError);
    // Faults on the sending side are the caller's, so they raise std::invalid_argument instead of
    // DataError. A double has neither a tag nor an entry among the object types.
    EXPECT_THROW(CustomSerializer::Serialize(NetArg{}), std::invalid_argument);
    EXPECT_THROW(CustomSerializer::Serialize(NetArg(std::in_place_type<std::any>, 3.5)),
                 std::invalid_argument);
}

TEST(CustomSerializerTest, SyncListsKeepEmptyBlocksAndRefuseShortOnes) {
    const std::vector<SyncVarData> list = {{1000001, {Hex({0, 2, 0, 0, 0}), {}}}, {1000002, {}}};
    const Bytes block = CustomSerializer::Serialize(NetArg(list));
    const NetArg back = CustomSerializer::Deserialize(block);
    EXPECT_EQ(*ArgAs<std::vector<SyncVarData>>(back), list);
    // Starts at 1 because the empty block is covered above. A list cut between two records has to
    // fail too, since the leading count still promises the second.
    for (std::size_t cut = 1; cut < block.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_THROW(CustomSerializer::Deserialize(Bytes(block.begin(), block.begin() + cut)), DataError);
    }
    Bytes negative = block;
    // Offset 16 is the top byte of that length: tag 1, list count 4, record id 4, block count 4,
    // then three lower bytes. The length becomes 0xFF000005, which is negative.
    negative[1 + 4 + 4 + 4 + 3] = 0xFF;  // the first block's length
    EXPECT_THROW(CustomSerializer::Deserialize(negative), DataError);
}

TEST(CustomSerializerTest, SyncRecordsStreamOneAfterAnother) {
    const SyncVarData first{7, {Hex({0, 1, 0, 0, 0}), {}}}, second{-3, {}};
    Bytes stream;
    // Each call appends to the stream without clearing it, and no count is written around the
    // records.
    CustomSerializer::SerializeSyncVarData(stream, first);
    CustomSerializer::SerializeSyncVarData(stream, second);
    EXPECT_EQ(stream,
              Hex({7,    0,    0,    0,    2, 0, 0, 0, 5, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,  // first
                   0xFD, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));                                      // second
    ByteReader in(stream, Endian::Little);
    // The reader keeps its position between calls, so records come out in the order they were
    // written: 21 bytes for the first, 8 for the second.
    EXPECT_EQ(CustomSerializer::DeserializeSyncVarData(in), first);
    EXPECT_EQ(CustomSerializer::DeserializeSyncVarData(in), second);
    EXPECT_THROW(CustomSerializer::DeserializeSyncVarData(in), DataError) << "nothing left";
}

TEST(CustomSerializerTest, ChunkRecordsCarryNoDimension) {
    // The last member, 1, is the dimension. It has no place in the expected bytes, so the record
    // reads back with 0 and a receiver has to learn the dimension some other way.
    NetChunkData record{"42", Vector2i(-16, 32), Hex({1, 2, 3}), 1};
    const Bytes bytes = CustomSerializer::SerializeNetChunkData(record);
    EXPECT_EQ(bytes,
              Hex({4, 0, 0, 0, '4', 0, '2', 0, 0xF0, 0xFF, 0xFF, 0xFF, 32, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3}));
    const NetChunkData back = CustomSerializer::DeserializeNetChunkData(bytes);
    EXPECT_EQ(back.PlayerId, "42");
    EXPECT_EQ(back.ChunkPos, Vector2i(-16, 32));
    EXPECT_EQ(back.ChunkData, record.ChunkData);
    EXPECT_EQ(back.DimensionType, 0);
    EXPECT_THROW(CustomSerializer::DeserializeNetChunkData(Bytes(bytes.begin(), bytes.end() - 1)), DataError);
}

}  // namespace
}  // namespace vm::rpc
