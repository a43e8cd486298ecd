/*
 * Checks how an entity record survives storage, in a packed byte form through EntityRecordCodec
 * and in a tag form through EntityNbt. Records come from one helper with the same cell, rotation
 * and health, so the cases differ just in kind, words, text and breeding age. A table drives each
 * record through both forms and compares what returns, since the two forms drop different parts.
 * The remaining tests pin the exact bytes and the refusals, the rules for emptiness and equality,
 * and the conversion of a stored header inside its own buffer.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "entities/core/EntityData.h"
#include "entities/core/EntityNbt.h"

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace {

using Words = std::vector<std::int32_t>;

// Empty words, an empty text and a zero age are not written at all, so the record keeps null
// pointers there. The cell has a negative x so that a round trip also proves the sign is kept.
EntityData Record(EntityId id, Words words, std::string text = "", std::int16_t ageLove = 0) {
    EntityData record;
    record.SetId(id);
    record.SetPos({-5, 64, 1000});
    record.SetRotation(90.0f);
    record.SetHealF(7.5f);
    if (!words.empty()) record.SetAdditionalData(std::make_shared<Words>(std::move(words)));
    if (!text.empty()) record.SetStrData(std::make_shared<std::string>(std::move(text)));
    if (ageLove != 0) record.SetAgeLove(ageLove);
    return record;
}

// Folds a null array and an empty one into the same empty list, so comparisons through it cannot
// tell the two apart.
Words WordsOf(const EntityData& record) {
    return record.AdditionalData() ? *record.AdditionalData() : Words{};
}

// Every kind through both forms a column keeps it in: what each form carries back, and the length and
// version of its packed record.
TEST(EntityRecordsTest, EveryKindKeepsWhatEachFormCarries) {
    // Three numbers packed into one word, a byte each: 3, 4 and 5 give 0x030405, which is 197637.
    // Distinct bytes make a swapped order show up.
    const Words blueprint = {3 << 16 | 4 << 8 | 5, 1 << 16 | 2 << 8 | 3};
    struct Case {
        EntityData record;
        std::optional<std::size_t> packedLength;  // none: no packed form
        std::uint8_t version;
        Words packedBack;
        // An absent value means the text pointer comes back null, while "" means a text came back
        // but is empty, as for AggressiveFish, whose "nobody" is not kept.
        std::optional<std::string> packedText;
        bool hasNbt;
        Words nbtBack;
    };
    // The forms lose different things: Rabbit's words survive just in the tags, while those of
    // Pig, Spider and both fish survive just in the packed bytes.
    const Case cases[] = {
        {Record(EntityId::Zombie, {}), 19, 0, {}, {}, true, {}},
        {Record(EntityId::Pig, {5}, "", 300), 24, 1, {5}, {}, true, {}},
        {Record(EntityId::Chicken, {4000}), 22, 0, {4000}, {}, true, {4000}},
        {Record(EntityId::Cow, {}), 19, 0, {}, {}, true, {}},
        {Record(EntityId::Rabbit, {2, 33}), 19, 0, {}, {}, true, {2, 33}},
        {Record(EntityId::Sheep, {1, 14, 1200}), 24, 1, {1, 14, 1200}, {}, true, {1, 14, 1200}},
        {Record(EntityId::Spider, {3}, "Jörg"), 28, 0, {3}, "Jörg", true, {}},
        {Record(EntityId::Skeleton, {}), 19, 0, {}, {}, true, {}},
        {Record(EntityId::Creeper, {30, 1}), 20, 0, {30, 1}, {}, true, {30, 1}},
        {Record(EntityId::PrimedTNT, {80}), 19, 0, {80}, {}, true, {80}},
        {Record(EntityId::Lion, {}), 19, 0, {}, {}, true, {}},
        {Record(EntityId::Scorpion, {}), 19, 0, {}, {}, true, {}},
        {Record(EntityId::PolarBear, {}), 19, 0, {}, {}, true, {}},
        {Record(EntityId::GrizzlyBear, {}), 19, 0, {}, {}, true, {}},
        {Record(EntityId::PeacefulFish, {7}), 22, 0, {7}, {}, true, {}},
        {Record(EntityId::AggressiveFish, {1}, "nobody"), 28, 0, {1}, "", true, {}},
        {Record(EntityId::Blueprint, blueprint, "b1"), 38, 0, blueprint, "b1", true, blueprint},
        {Record(EntityId::Mummy, {}), 19, 0, {}, {}, true, {}},
        {Record(EntityId::BlackSkeleton, {}), 19, 0, {}, {}, true, {}},
        {Record(EntityId::Mantis, {}), 19, 0, {}, {}, true, {}},
        {Record(EntityId::Horse, {1, 2}, "owner"), {}, 0, {}, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.record.Id()));
        const auto packed = EntityRecordCodec::SaveEntity_U(c.record);
        // A failed ASSERT leaves the whole test, so later kinds go unchecked; the trace above
        // names the kind that stopped it.
        ASSERT_EQ(packed.has_value(), c.packedLength.has_value());
        if (packed) {
            EXPECT_EQ(packed->size(), *c.packedLength);
            EXPECT_EQ((*packed)[0], c.version);
            EXPECT_EQ((*packed)[1], static_cast<std::uint8_t>(c.record.Id()));
            const auto back = EntityRecordCodec::LoadEntity_U(*packed);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->Id(), c.record.Id());
            EXPECT_EQ(back->Pos(), c.record.Pos());
            EXPECT_FLOAT_EQ(back->Rotation(), 90.0f);
            EXPECT_EQ(WordsOf(*back), c.packedBack);
            // The pointer is turned into an optional so that a null text and an empty one compare
            // as different results.
            EXPECT_EQ(back->StrData() ? std::optional(*back->StrData()) : std::nullopt, c.packedText);
            if (c.record.Id() == EntityId::Pig) {
                EXPECT_EQ(back->AgeLove(), 300);
            }
        }

        const auto tag = EntityNbt::Serialize(c.record);
        ASSERT_EQ(tag.has_value(), c.hasNbt);
        if (!tag) continue;
        const EntityData back = EntityNbt::Deserialize(*tag->AsCompound());
        EXPECT_EQ(back.Id(), c.record.Id());
        EXPECT_EQ(back.Pos(), c.record.Pos());
        EXPECT_FLOAT_EQ(back.Rotation(), 90.0f);
        // These two kinds skip the health and breeding checks. For the others the InLove tag must
        // exist and hold a 32-bit integer, even for the pig, whose age of 300 reads back as 0.
        if (c.record.Id() != EntityId::PrimedTNT && c.record.Id() != EntityId::Blueprint) {
            EXPECT_FLOAT_EQ(back.HealF(), 7.5f);
            // Breeding is not kept: the tags are always zero and read nothing.
            EXPECT_EQ(std::get<std::int32_t>(tag->AsCompound()->Find("InLove")->value), 0);
            EXPECT_EQ(back.AgeLove(), 0);
        }
        EXPECT_EQ(WordsOf(back), c.nbtBack);
        // Text is lost in the tag form for each kind in the table, including Spider's and
        // Blueprint's, which the packed form keeps.
        EXPECT_FALSE(back.StrData());
    }
}

TEST(EntityRecordsTest, TheHeaderIsBigEndianAndUnknownKindsAreRefused) {
    const auto sheep = *EntityRecordCodec::SaveEntity_U(Record(EntityId::Sheep, {1, 14, 1200}));
    // After the version and kind bytes come x = -5 (FF FF FF FB), y = 64, z = 1000 (03 E8) and
    // 90.0f (42 B4 00 00), ending the 18-byte header. The sheep's last word, 1200 (04 B0), then
    // precedes its first two, 1 and 14, which take one byte each.
    EXPECT_EQ(
        std::vector<std::uint8_t>(sheep.begin(), sheep.end()),
        (std::vector<std::uint8_t>{0x01, 0x06, 0xFF, 0xFF, 0xFF, 0xFB, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00,
                                   0x03, 0xE8, 0x42, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x04, 0xB0, 0x01, 0x0E}));
    const auto cow = *EntityRecordCodec::SaveEntity_U(Record(EntityId::Cow, {}));
    EXPECT_EQ(cow[0], 0);

    // A kind the packed form does not keep is left out of its column, with a line naming it.
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    const bool horseKept =
        EntityRecordCodec::SaveEntity_U(Record(EntityId::Horse, {1, 2}, "owner")).has_value();
    // The sink holds a reference to the local list, so it must be removed before that list goes
    // out of scope.
    engine::SetLogSink(nullptr);
    EXPECT_FALSE(horseKept);
    EXPECT_EQ(errors, std::vector<std::string>{"entityId=21"});

    // No kind, a horse, or a kind past the last: no record. A cut block: refused, not misread.
    for (const std::uint8_t kind : {0, 21, 22, 200}) {
        // Starts from a valid cow record and changes just the kind byte, so a refusal can come
        // from nothing else.
        auto record = cow;
        record[1] = kind;
        EXPECT_FALSE(EntityRecordCodec::LoadEntity_U(record)) << int(kind);
    }
    auto cut = *EntityRecordCodec::SaveEntity_U(Record(EntityId::Blueprint, {1, 2}, "b1"));
    // Cuts a 38-byte record to 30: the 18-byte header stays whole and the data behind it is short.
    // The next check passes 17 bytes, one less than a header.
    cut.resize(30);
    EXPECT_FALSE(EntityRecordCodec::LoadEntity_U(cut));
    EXPECT_FALSE(EntityRecordCodec::LoadEntity_U(std::vector<std::uint8_t>(17, 0)));

    // Fixed-width texts hold a character a byte: what does not fit is cut, never written past.
    const auto blueprint =
        *EntityRecordCodec::SaveEntity_U(Record(EntityId::Blueprint, {1, 2}, "abcdefghijklmnop"));
    EXPECT_EQ(blueprint.size(), 38u);
    EXPECT_EQ(*EntityRecordCodec::LoadEntity_U(blueprint)->StrData(), "abcdefghijkl");
}

TEST(EntityRecordsTest, ARecordIsEmptyUntilWrittenAndComparesByKindCellMotionFallFlagsAndArray) {
    EXPECT_TRUE(EntityData().IsEmpty());
    EXPECT_TRUE(EntityData::Empty.IsEmpty());
    EntityData unset;
    unset.SetId(EntityId::NotSet);
    EXPECT_FALSE(unset.IsEmpty()) << "a zero written is still written";

    EntityData cleared = Record(EntityId::Pig, {1}, "owner", -5);
    cleared.Clear();
    // Clear writes default values rather than undoing the writes, so a cleared record differs from
    // a freshly built one, which is empty.
    EXPECT_FALSE(cleared.IsEmpty());
    EXPECT_EQ(cleared.AgeLove(), 0);
    EXPECT_EQ(cleared.Id(), EntityId::NotSet);
    EXPECT_FALSE(cleared.StrData());
    EXPECT_FALSE(cleared.AdditionalData());
    EXPECT_TRUE(cleared.OnGround());

    const EntityData a = Record(EntityId::Cow, {3});
    EntityData b = a;  // shares the array
    // Rotation, health, breeding age and text all change here, yet the records stay equal, because
    // none of them takes part in Equals.
    b.SetRotation(10);
    b.SetHealF(1);
    b.SetAgeLove(4);
    b.SetStrData(std::make_shared<std::string>("x"));
    EXPECT_TRUE(a.Equals(b));
    b.SetAdditionalData(std::make_shared<Words>(Words{3}));
    EXPECT_FALSE(a.Equals(b)) << "equal contents in another array";
    // Fall distance is compared with a tolerance: from 1.0, a step of 0.00005 still counts as
    // equal and one of 0.0002 does not.
    EntityData near = a, far = a;
    near.SetFallDistance(1.0f);
    far.SetFallDistance(1.0f);
    EntityData nearer = near, farther = far;
    nearer.SetFallDistance(1.00005f);
    farther.SetFallDistance(1.0002f);
    EXPECT_TRUE(near.Equals(nearer));
    EXPECT_FALSE(far.Equals(farther));
}

TEST(EntityRecordsTest, AStoredHeaderIsReadInPlaceAndWrittenBackBigEndian) {
    const std::array<std::uint8_t, 18> stored{0,  9,    0x00, 0x00, 0x01, 0x00, 0,    0, 0,
                                              64, 0xFF, 0xFF, 0xFF, 0xFE, 0x43, 0x34, 0, 0};
    EntityCfg header{};
    std::memcpy(&header, stored.data(), stored.size());
    EntityData record;
    record.Clear();
    record.SetHealF(3);
    // Init_ converts the header's fields to host order in the caller's buffer as it reads them, so
    // the same buffer cannot simply be read twice. Health is set beforehand to show that it is
    // left alone.
    record.Init_(EntityId::Cow, header);
    EXPECT_EQ(record.Id(), EntityId::Cow) << "the kind is the caller's, not the header's byte";
    EXPECT_EQ(record.Pos(), Vector3i(256, 64, -2));
    EXPECT_FLOAT_EQ(record.Rotation(), 180.0f);
    EXPECT_FLOAT_EQ(record.HealF(), 3) << "what the header does not hold stays";
    // Read, the header's fields hold host order.
    const int kind = header.id, x = header.pos_x, z = header.pos_z;
    const std::uint32_t yaw = header.rotation_f;
    EXPECT_EQ(kind, 9);
    EXPECT_EQ(x, 256);
    EXPECT_EQ(z, -2);
    EXPECT_EQ(std::bit_cast<float>(yaw), 180.0f);
    // The buffer now holds host order: written back, it is the stored header again.
    EntityData::Serialize_MC(header);
    EXPECT_EQ(std::memcmp(&header, stored.data(), stored.size()), 0);
    EntityData again;
    // Works because Serialize_MC restored the stored byte order first. On a little-endian host, a
    // second read without it would turn x = 256 into 65536.
    again.Init_(EntityId::Cow, header);
    EXPECT_EQ(again.Pos(), record.Pos());
    EXPECT_FLOAT_EQ(again.Rotation(), record.Rotation());
}

}  // namespace
}  // namespace vm
