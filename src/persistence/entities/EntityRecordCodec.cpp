/*
 * Turns an entity record into one byte string and back: a header, followed by a block whose layout
 * depends on the kind. Saving fills the header, lets SaveBlock pass the record to the serializer
 * of its kind, and joins the two parts last, because that serializer decides the version byte in
 * the header. Loading checks the size and the kind, sets up the record from the header, and has
 * LoadBlock give the remaining bytes to the matching serializer. A refused record, in either
 * direction, gives a log line and an empty optional.
 */
#include "engine/base/Log.h"
#include "entities/core/EntityData.h"
#include "persistence/entities/EntitySerializers.h"

#include <cstring>

namespace vm::EntityRecordCodec {

namespace {

/// Writes a kind's block; false for a kind that has no packed record (a horse, or no kind).
bool SaveBlock(ByteWriter& block, const EntityData& record, std::uint8_t& version) {
    // The comma operator drops the byte count that Save returns, so a case yields true once its
    // block is written. A new kind needs a case here and in LoadBlock, and its id must lie in the
    // range IsStoredKind accepts, or its saved records are refused on loading.
    switch (record.Id()) {
        case EntityId::Zombie:
            return ZombieSerializer::Save(block, record, version), true;
        case EntityId::Pig:
            return PigSerializer::Save(block, record, version), true;
        case EntityId::Chicken:
            return ChickenSerializer::Save(block, record, version), true;
        case EntityId::Cow:
            return CowSerializer::Save(block, record, version), true;
        case EntityId::Rabbit:
            return RabbitSerializer::Save(block, record, version), true;
        case EntityId::Sheep:
            return SheepSerializer::Save(block, record, version), true;
        case EntityId::Spider:
            return SpiderSerializer::Save(block, record, version), true;
        case EntityId::Skeleton:
            return SkeletonSerializer::Save(block, record, version), true;
        case EntityId::Creeper:
            return CreeperSerializer::Save(block, record, version), true;
        case EntityId::PrimedTNT:
            return PrimedTNTSerializer::Save(block, record, version), true;
        case EntityId::Lion:
            return LionSerializer::Save(block, record, version), true;
        case EntityId::Scorpion:
            return ScorpionSerializer::Save(block, record, version), true;
        // Both bears share one writer; the id in the header is what tells them apart.
        case EntityId::PolarBear:
        case EntityId::GrizzlyBear:
            return BearSerializer::Save(block, record, version), true;
        case EntityId::PeacefulFish:
            return PeacefulFishSerializer::Save(block, record, version), true;
        case EntityId::AggressiveFish:
            return AggressiveFishSerializer::Save(block, record, version), true;
        case EntityId::Blueprint:
            return BlueprintSerializer::Save(block, record, version), true;
        case EntityId::Mummy:
            return MummySerializer::Save(block, record, version), true;
        case EntityId::BlackSkeleton:
            return BlackSkeletonSerializer::Save(block, record, version), true;
        case EntityId::Mantis:
            return MantisSerializer::Save(block, record, version), true;
        default:
            return false;
    }
}

/// Whether a stored record of this kind is read at all.
bool IsStoredKind(EntityId id) {
    // This is a range test on enum values, so it holds only while Zombie and Mantis stay the
    // lowest and highest stored kinds. The id comes from stored data and may match no enumerator
    // at all.
    const auto value = static_cast<std::int32_t>(id);
    return value >= static_cast<std::int32_t>(EntityId::Zombie) &&
           value <= static_cast<std::int32_t>(EntityId::Mantis);
}

/// Reads a kind's block into a record whose header is filled. The bears and black skeletons keep
/// only their header. The status is not acted on: a block read under a version it does not know
/// leaves the record as the header made it.
void LoadBlock(EntityData& record, ByteReader& block, std::uint8_t version) {
    switch (record.Id()) {
        case EntityId::Zombie:
            ZombieSerializer::Load(record, block, version);
            break;
        case EntityId::Pig:
            PigSerializer::Load(record, block, version);
            break;
        case EntityId::Chicken:
            ChickenSerializer::Load(record, block, version);
            break;
        case EntityId::Cow:
            CowSerializer::Load(record, block, version);
            break;
        case EntityId::Rabbit:
            RabbitSerializer::Load(record, block, version);
            break;
        case EntityId::Sheep:
            SheepSerializer::Load(record, block, version);
            break;
        case EntityId::Spider:
            SpiderSerializer::Load(record, block, version);
            break;
        case EntityId::Skeleton:
            SkeletonSerializer::Load(record, block, version);
            break;
        case EntityId::Creeper:
            CreeperSerializer::Load(record, block, version);
            break;
        case EntityId::PrimedTNT:
            PrimedTNTSerializer::Load(record, block, version);
            break;
        case EntityId::Lion:
            LionSerializer::Load(record, block, version);
            break;
        case EntityId::Scorpion:
            ScorpionSerializer::Load(record, block, version);
            break;
        case EntityId::PeacefulFish:
            PeacefulFishSerializer::Load(record, block, version);
            break;
        case EntityId::AggressiveFish:
            AggressiveFishSerializer::Load(record, block, version);
            break;
        case EntityId::Blueprint:
            BlueprintSerializer::Load(record, block, version);
            break;
        case EntityId::Mummy:
            MummySerializer::Load(record, block, version);
            break;
        case EntityId::Mantis:
            MantisSerializer::Load(record, block, version);
            break;
        // Saving writes one byte for the bears and the black skeleton, and that byte stays unread
        // here.
        default:
            break;
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> SaveEntity_U(const EntityData& record) {
    EntityCfg header{};
    // The version set here is only a starting value; SaveBlock gives back the one that goes out
    // through its reference argument.
    EntitySerializerBase::SaveCommonData(header, record);
    ByteWriter block(Endian::Big);
    std::uint8_t version = header.version;
    if (!SaveBlock(block, record, version)) {
        engine::LogError("entityId={}", static_cast<int>(record.Id()));
        return std::nullopt;
    }
    header.version = version;  // the kind's writer names the version of its block
    // The header is copied only now, after the version is final. A copy taken before SaveBlock
    // would say version 1 even for a chicken, whose block is version 0.
    const auto* headerBytes = reinterpret_cast<const std::uint8_t*>(&header);
    std::vector<std::uint8_t> out(headerBytes, headerBytes + kHeaderBytes);
    out.insert(out.end(), block.Data().begin(), block.Data().end());
    return out;
}

std::optional<EntityData> LoadEntity_U(std::span<const std::uint8_t> blob) {
    // The lower bound keeps the header copy and the subspan below inside the blob. A blob of
    // exactly kHeaderBytes or kMaxRecordBytes passes. The spider's Save measures against the same
    // maximum, so the owner text it appends does not make a record too big to load.
    if (blob.size() < kHeaderBytes || blob.size() > kMaxRecordBytes) {
        engine::LogError("EntityRecordCodec: an entity record of {} bytes is refused", blob.size());
        return std::nullopt;
    }
    EntityCfg header{};
    // The bytes are copied into a real struct because the blob need not be aligned for one.
    std::memcpy(&header, blob.data(), kHeaderBytes);
    const std::uint8_t version = header.version;
    const auto id = static_cast<EntityId>(header.id);
    if (!IsStoredKind(id)) {
        engine::LogError("EntityRecordCodec: an entity record of kind {} is refused", int(header.id));
        return std::nullopt;
    }
    EntityData record;
    record.Clear();
    // Init_ has to run before LoadBlock, which picks the serializer by record.Id() and lays the
    // kind's own values over what the header gave.
    record.Init_(id, header);
    // A DataError thrown while the block is read ends in an empty optional, so a half-filled
    // record does not reach the caller. Other exceptions pass through.
    try {
        ByteReader block(blob.subspan(kHeaderBytes), Endian::Big);
        LoadBlock(record, block, version);
    } catch (const DataError& e) {
        engine::LogError("EntityRecordCodec: a {} record is refused: {}", ToString(id), e.what());
        return std::nullopt;
    }
    return record;
}

}  // namespace vm::EntityRecordCodec
