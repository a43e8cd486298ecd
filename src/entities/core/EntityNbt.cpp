/*
 * Routes entities between records and NBT compounds by kind; the tags other than "Id" are left to
 * the codecs of SaveManager. Saving switches on the record's kind, while loading first has to find
 * the kind from the compound's "Id" text and then switches on that. The two switches mirror each
 * other, so a kind added to one needs its counterpart in the other, or it could be saved and not
 * read back.
 */
#include "entities/core/EntityNbt.h"

#include "core/io/ByteReader.h"
#include "persistence/SaveManager.h"

#include <fmt/format.h>

namespace vm::EntityNbt {

// Turns the failure flag of ParseName into an empty optional, so a caller cannot mistake the
// zero-initialised kind, which is NotSet, for a match.
std::optional<EntityId> CheckEntityId(std::string_view name) {
    EntityId kind{};
    if (!ParseName(name, kind)) return std::nullopt;
    return kind;
}

// Each kind goes to the save manager's codec of its name; a horse and "no kind" have no compound.

std::optional<nbt::Tag> Serialize(const EntityData& record) {
    switch (record.Id()) {
        case EntityId::Zombie:
            return SaveManager::SerializeZombie(record);
        case EntityId::Pig:
            return SaveManager::SerializePig(record);
        case EntityId::Chicken:
            return SaveManager::SerializeChicken(record);
        case EntityId::Cow:
            return SaveManager::SerializeCow(record);
        case EntityId::Rabbit:
            return SaveManager::SerializeRabbit(record);
        case EntityId::Sheep:
            return SaveManager::SerializeSheep(record);
        case EntityId::Spider:
            return SaveManager::SerializeSpider(record);
        case EntityId::Skeleton:
            return SaveManager::SerializeSkeleton(record);
        case EntityId::Creeper:
            return SaveManager::SerializeCreeper(record);
        case EntityId::PrimedTNT:
            return SaveManager::SerializePrimedTNT(record);
        case EntityId::Lion:
            return SaveManager::SerializeLion(record);
        case EntityId::Scorpion:
            return SaveManager::SerializeScorpion(record);
        case EntityId::PolarBear:
            // Both bears go through one codec, which gets the whole record and so can still tell
            // them apart by its Id.
            return SaveManager::SerializeBear(record);
        case EntityId::GrizzlyBear:
            return SaveManager::SerializeBear(record);
        case EntityId::PeacefulFish:
            return SaveManager::SerializePeacefulFish(record);
        case EntityId::AggressiveFish:
            return SaveManager::SerializeAggressiveFish(record);
        case EntityId::Blueprint:
            return SaveManager::SerializeBlueprint(record);
        case EntityId::Mummy:
            return SaveManager::SerializeMummy(record);
        case EntityId::BlackSkeleton:
            return SaveManager::SerializeBlackSkeleton(record);
        case EntityId::Mantis:
            return SaveManager::SerializeMantis(record);
        // Because of this default, compilers do not normally warn about a kind without a case: a
        // new one would give no compound here, just as a horse does, and the caller has to cope
        // with the empty result.
        default:
            return std::nullopt;
    }
}

EntityData Deserialize(const nbt::Compound& compound) {
    const nbt::Tag* idTag = compound.Find(EntitySerializer::ID);
    if (idTag == nullptr) throw DataError("entity without \"Id\"");
    // The pointer form of get_if yields null when the tag holds another type, so a numeric "Id"
    // ends in the DataError below and not in a std::bad_variant_access.
    const auto* name = std::get_if<std::string>(&idTag->value);
    if (name == nullptr) throw DataError("entity tag \"Id\" has the wrong type");
    const auto kind = CheckEntityId(*name);
    // The optional has to be tested before the switch dereferences it. An unknown name throws,
    // whereas a known kind without a codec reaches the default case and gives an empty record.
    if (!kind) throw DataError(fmt::format("entity \"Id\" {} names no kind", *name));
    switch (*kind) {
        case EntityId::Zombie:
            return SaveManager::DeserializeZombie(compound);
        case EntityId::Pig:
            return SaveManager::DeserializePig(compound);
        case EntityId::Chicken:
            return SaveManager::DeserializeChicken(compound);
        case EntityId::Cow:
            return SaveManager::DeserializeCow(compound);
        case EntityId::Rabbit:
            return SaveManager::DeserializeRabbit(compound);
        case EntityId::Sheep:
            return SaveManager::DeserializeSheep(compound);
        case EntityId::Spider:
            return SaveManager::DeserializeSpider(compound);
        case EntityId::Skeleton:
            return SaveManager::DeserializeSkeleton(compound);
        case EntityId::Creeper:
            return SaveManager::DeserializeCreeper(compound);
        case EntityId::PrimedTNT:
            return SaveManager::DeserializePrimedTNT(compound);
        case EntityId::Lion:
            return SaveManager::DeserializeLion(compound);
        case EntityId::Scorpion:
            return SaveManager::DeserializeScorpion(compound);
        case EntityId::PolarBear:
            // Unlike the record on saving, only the compound is passed on, so whatever tells the
            // two bears apart has to be read from it again.
            return SaveManager::DeserializeBear(compound);
        case EntityId::GrizzlyBear:
            return SaveManager::DeserializeBear(compound);
        case EntityId::PeacefulFish:
            return SaveManager::DeserializePeacefulFish(compound);
        case EntityId::AggressiveFish:
            return SaveManager::DeserializeAggressiveFish(compound);
        case EntityId::Blueprint:
            return SaveManager::DeserializeBlueprint(compound);
        case EntityId::Mummy:
            return SaveManager::DeserializeMummy(compound);
        case EntityId::BlackSkeleton:
            return SaveManager::DeserializeBlackSkeleton(compound);
        case EntityId::Mantis:
            return SaveManager::DeserializeMantis(compound);
        default:
            // The caller gets a copy of the shared empty record and can recognise it by IsEmpty.
            // Its kind is NotSet, so passing it to Serialize gives no compound either.
            return EntityData::Empty;
    }
}

}  // namespace vm::EntityNbt
